// Judges a text as a simple e-mail address ("local@domain") by the maker's address codec.
#pragma once

#include <QValidator>

namespace Tamber::Validation
{
class EMailValidator : public QValidator
{
public:
    explicit EMailValidator(QObject *parent = nullptr);

    // Acceptable for a valid simple address, Intermediate for anything else: every text can still
    // grow into an address, so none is Invalid.
    State validate(QString &input, int &position) const override;
};
}

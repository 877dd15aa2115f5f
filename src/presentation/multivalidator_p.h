// All of several validators together: the text must satisfy each of them.
#pragma once

#include <QValidator>

#include <memory>
#include <vector>

namespace Tamber::Validation
{
class MultiValidator : public QValidator
{
    Q_OBJECT
public:
    explicit MultiValidator(const std::vector<std::shared_ptr<QValidator>> &validators, QObject *parent = nullptr);
    ~MultiValidator() override;

    // Every validator sees the same input and position, whatever the others did to theirs. Invalid
    // when any says so, Acceptable when all do (also when there are none), Intermediate otherwise.
    State validate(QString &input, int &position) const override;
    // Each validator's fixup in list order.
    void fixup(QString &input) const override;

private:
    std::vector<std::shared_ptr<QValidator>> mValidators;
};
}

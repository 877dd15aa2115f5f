/*
 * Merges the verdicts of several validators into the strictest one and chains their fixups. The
 * validators are shared with whoever else holds them and are kept alive by the list.
 */
#include "presentation/multivalidator_p.h"

namespace Tamber::Validation
{
MultiValidator::MultiValidator(const std::vector<std::shared_ptr<QValidator>> &validators, QObject *parent)
    : QValidator(parent)
    , mValidators(validators)
{
}

MultiValidator::~MultiValidator() = default;

QValidator::State MultiValidator::validate(QString &input, int &position) const
{
    bool anyInvalid = false;
    bool allAcceptable = true;
    // Each one is asked, even after an Invalid, so that every validator sees every input.
    for (const std::shared_ptr<QValidator> &validator : mValidators) {
        // A validator may rewrite both arguments, so each gets fresh copies and the caller's text
        // stays as it was.
        QString text = input;
        int textPosition = position;
        const State state = validator->validate(text, textPosition);
        anyInvalid = anyInvalid || state == Invalid;
        allAcceptable = allAcceptable && state == Acceptable;
    }
    if (anyInvalid) {
        return Invalid;
    }
    return allAcceptable ? Acceptable : Intermediate;
}

void MultiValidator::fixup(QString &input) const
{
    // Unlike validate(), this passes one string along: each validator repairs what the one before
    // it left.
    for (const std::shared_ptr<QValidator> &validator : mValidators) {
        validator->fixup(input);
    }
}
}

/*
 * Accepts a text as soon as the address codec recognises a simple address, whatever the cursor
 * position is.
 */
#include "presentation/emailvalidator_p.h"

#include <zf/zfemailaddress.h>

namespace Tamber::Validation
{
EMailValidator::EMailValidator(QObject *parent)
    : QValidator(parent)
{
}

QValidator::State EMailValidator::validate(QString &input, int &position) const
{
    Q_UNUSED(position)
    return ZfEmailAddress::isValidSimpleAddress(input) ? Acceptable : Intermediate;
}
}

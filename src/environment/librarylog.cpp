/*
 * Builds each logging category on the first call of its function and returns that same object
 * afterwards.
 */
#include "environment/librarylog.h"

namespace Tamber
{
const QLoggingCategory &libraryLogCategory()
{
    static const QLoggingCategory category("org.orvo.mox.dezivuzod", QtInfoMsg);
    return category;
}

const QLoggingCategory &uiLogCategory()
{
    static const QLoggingCategory category("org.orvo.mox.tamber_ui", QtInfoMsg);
    return category;
}
}

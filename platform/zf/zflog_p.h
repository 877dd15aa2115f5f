// The logging category of the platform stand-ins. It carries the library's category name, so that a
// host's filter rules ("org.orvo.mox.dezivuzod.debug=true") switch the library and its frameworks
// on together; the platform layer cannot reach the library's own accessor.
#pragma once

#include <QLoggingCategory>

namespace ZfLog
{
inline const QLoggingCategory &category()
{
    static const QLoggingCategory logCategory("org.orvo.mox.dezivuzod", QtInfoMsg);
    return logCategory;
}
}

#define ZF_LOG ZfLog::category

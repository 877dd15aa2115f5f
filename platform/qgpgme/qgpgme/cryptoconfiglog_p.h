// The logging category of the option tree: what gpgconf could not do or gave that could not be
// read, and setters that an entry refused.
#pragma once

#include <QLoggingCategory>

namespace QGpgME
{
Q_DECLARE_LOGGING_CATEGORY(CRYPTOCONFIG_LOG)
}

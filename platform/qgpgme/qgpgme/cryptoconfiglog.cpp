#include "qgpgme/cryptoconfiglog_p.h"

namespace QGpgME
{
// Warnings are on by default: a gpgconf that fails leaves nothing else to go by.
Q_LOGGING_CATEGORY(CRYPTOCONFIG_LOG, "org.orvo.mox.qgpgme.cryptoconfig", QtInfoMsg)
}

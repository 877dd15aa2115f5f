#include "environment/exception.h"

#include <gpgme.h>


namespace
{
std::string localMessage(const QString &message)
{
    const QByteArray bytes = message.toLocal8Bit();
    // std::string(const char*) stops at the first NUL byte, as the message's C readers would.
    return std::string(bytes.constData());
}
}

namespace Tamber
{
Exception::Exception(int errorCode, const QString &message, GpgME::Exception::Options options)
    : GpgME::Exception(GpgME::Error(static_cast<gpgme_error_t>(static_cast<unsigned int>(errorCode))), localMessage(message), options)
{
}

Exception::~Exception() = default;
}

#pragma once

#include <gpgme++/exception.h>

#include <QString>

namespace Tamber
{
// The library's exception: a GpgME::Exception whose message comes from a QString. The code is taken
// as a complete libgpg-error value (no error source is added).
class Exception : public GpgME::Exception
{
public:
    Exception(int errorCode, const QString &message, GpgME::Exception::Options options = GpgME::Exception::NoOptions);
    ~Exception() override;
};
}

/*
 * Defines the key filters by setting criteria in the constructors of small DefaultKeyFilter
 * subclasses, and keeps one shared, constant instance of each. The accessors return references to
 * these file-level pointers, so callers work with the same objects and copying a pointer only
 * shares ownership.
 */
#include "resolver/approvalkeyfilters_p.h"

#include "presentation/defaultkeyfilter.h"

namespace Tamber
{
namespace
{
class EncryptFilter : public DefaultKeyFilter
{
public:
    EncryptFilter()
    {
        setHasEncrypt(DefaultKeyFilter::Set);
    }
};

class OpenPGPFilter : public DefaultKeyFilter
{
public:
    OpenPGPFilter()
    {
        setIsOpenPGP(DefaultKeyFilter::Set);
        // No criterion is set here for disabled, revoked or expired keys, unlike in the signing
        // filters.
        setHasEncrypt(DefaultKeyFilter::Set);
    }
};

class OpenPGPSignFilter : public DefaultKeyFilter
{
public:
    OpenPGPSignFilter()
    {
        setDisabled(DefaultKeyFilter::NotSet);
        setRevoked(DefaultKeyFilter::NotSet);
        setExpired(DefaultKeyFilter::NotSet);
        setCanSign(DefaultKeyFilter::Set);
        setHasSecret(DefaultKeyFilter::Set);
        setIsOpenPGP(DefaultKeyFilter::Set);
    }
};

class SMIMEFilter : public DefaultKeyFilter
{
public:
    SMIMEFilter()
    {
        // NotSet asks for the opposite of the property: a key that is not OpenPGP, which between
        // the two protocols means an S/MIME certificate.
        setIsOpenPGP(DefaultKeyFilter::NotSet);
        setHasEncrypt(DefaultKeyFilter::Set);
    }
};

class SMIMESignFilter : public DefaultKeyFilter
{
public:
    SMIMESignFilter()
    {
        setDisabled(DefaultKeyFilter::NotSet);
        setRevoked(DefaultKeyFilter::NotSet);
        setExpired(DefaultKeyFilter::NotSet);
        setCanSign(DefaultKeyFilter::Set);
        setIsOpenPGP(DefaultKeyFilter::NotSet);
        setHasSecret(DefaultKeyFilter::Set);
    }
};

// Built when the library is loaded, in this order, and released when it is unloaded.
const std::shared_ptr<const KeyFilter> s_encryptFilter = std::make_shared<const EncryptFilter>();
const std::shared_ptr<const KeyFilter> s_openPGPFilter = std::make_shared<const OpenPGPFilter>();
const std::shared_ptr<const KeyFilter> s_openPGPSignFilter = std::make_shared<const OpenPGPSignFilter>();
const std::shared_ptr<const KeyFilter> s_smimeFilter = std::make_shared<const SMIMEFilter>();
const std::shared_ptr<const KeyFilter> s_smimeSignFilter = std::make_shared<const SMIMESignFilter>();
}

// Not for use in static initialisers of other source files: the pointers are filled at load time,
// and the order of that between source files is not fixed.
const std::shared_ptr<const KeyFilter> &ApprovalKeyFilters::encryptFilter()
{
    return s_encryptFilter;
}

const std::shared_ptr<const KeyFilter> &ApprovalKeyFilters::openPGPFilter()
{
    return s_openPGPFilter;
}

const std::shared_ptr<const KeyFilter> &ApprovalKeyFilters::openPGPSignFilter()
{
    return s_openPGPSignFilter;
}

const std::shared_ptr<const KeyFilter> &ApprovalKeyFilters::smimeFilter()
{
    return s_smimeFilter;
}

const std::shared_ptr<const KeyFilter> &ApprovalKeyFilters::smimeSignFilter()
{
    return s_smimeSignFilter;
}
}

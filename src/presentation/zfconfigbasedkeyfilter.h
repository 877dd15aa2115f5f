// A key filter read from one group of the library's configuration file "libcorvanerc": colours,
// font, name, icon, id and description, the criteria that the group sets and the contexts in
// which the filter takes part. The more criteria a group sets, the more specific the filter, unless
// the group states its "specificity" itself.
//
// Everything is read once, when the filter is built; later edits of the file reach only filters
// built after them. Nothing in a group can make the construction fail.
#pragma once

#include "presentation/defaultkeyfilter.h"

class ZfConfigGroup;

namespace Tamber
{
class ZfConfigBasedKeyFilter : public DefaultKeyFilter
{
public:
    explicit ZfConfigBasedKeyFilter(const ZfConfigGroup &group);
    ~ZfConfigBasedKeyFilter() override;
};
}

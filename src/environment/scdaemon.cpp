/*
 * Sends the reader query to scdaemon through an agent context and turns the text answer into a
 * list of names.
 */
#include "environment/scdaemon.h"

#include "environment/assuan.h"
#include "environment/assuan_p.h"
#include "environment/librarylog.h"
#include "environment/stringutils.h"

#include <gpgme++/context.h>

#include <algorithm>
#include <string_view>

namespace Tamber::SCDaemon
{
std::vector<std::string> getReaders(GpgME::Error &err)
{
    std::shared_ptr<GpgME::Context> context = Assuan::createAgentContext(err);
    if (!context) {
        qCDebug(TAMBER_LOG) << "Creating context for Assuan engine failed:" << Assuan::errorForLog(err);
        return {};
    }
    const std::string data = Assuan::sendDataCommand(context, "SCD GETINFO reader_list", err);
    // A failed command ends here, so its data is not parsed and err keeps the reason.
    if (err.code() != 0) {
        return {};
    }
    // One reader a line; blank lines (and the final line feed) name no reader.
    std::vector<std::string_view> names = split(data, '\n');
    names.erase(std::remove_if(names.begin(), names.end(), [](std::string_view name) {
                    return name.empty();
                }),
                names.end());
    // The views point into data, which is destroyed on return, so the names are copied.
    return toStrings(names);
}
}

// The settings of the file classification, in "tamber-classifyrc":
//
//     [General]
//     # Whether a file named "<name>.p7m", with no other extension before ".p7m", is taken for an
//     # S/MIME mail rather than for encrypted data. Default: true.
//     p7mWithoutExtensionAreEmail=true
#pragma once

#include <zf/zfconfigskeleton.h>

#include <memory>

namespace Tamber
{
class ClassifyConfig : public ZfConfigSkeleton
{
    Q_OBJECT
public:
    // Reads the files' current values.
    ClassifyConfig();
    ~ClassifyConfig() override;

    bool p7mWithoutExtensionAreEmail() const;
    bool defaultP7mWithoutExtensionAreEmailValue_helper() const;

private:
    class Private;
    std::unique_ptr<Private> d;
};
}

/*
 * Chains compile, decode and claim reading over one set of project files, and hands back a result
 * only when both the compile and the decode succeeded.
 */
#include "tessaly/emulator/EmulatedConfiguration.h"

#include "tessaly/output/NarrowedValues.h"
#include "tessaly/output/OutputBuilder.h"
#include "tessaly/project/ProjectFileSet.h"
#include "tessaly/registers/RegisterClaims.h"

namespace Tessaly {

std::optional<EmulatedConfiguration> EmulatedConfiguration::compile(const ProjectFileSet &files, Prompter &prompter,
                                                                    CompileDiagnostics::MissingFiles missingFiles,
                                                                    QString *decodeError)
{
    NarrowedValues narrowed;
    const std::optional<DeviceImages> images
        = OutputBuilder(prompter).compileImageOfDeviceType(files, narrowed, missingFiles);
    if (!images)
        return std::nullopt;
    // Comes before the decoding, so the narrowed values reach the prompter even when the image
    // then turns out not to be decodable.
    narrowed.report(prompter);
    std::optional<GatewayImage> image = GatewayImage::decode(*images, decodeError);
    if (!image)
        return std::nullopt;
    return EmulatedConfiguration {std::move(*image), RegisterClaims::read(files).claims()};
}

} // namespace Tessaly

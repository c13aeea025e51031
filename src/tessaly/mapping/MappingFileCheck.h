#pragma once

#include <QString>

#include <optional>

namespace Tessaly {

class StringTable;
struct MappingDescription;
class ProjectXmlDocument;

// What `check` says of a mapping file: nothing when it is absent, an empty text when
// its editor would save every row it has, otherwise its reading error or the rows
// the editor's next save would drop ("rows 3, 7 would be dropped on the next save").
// A table file that cannot be read has its own report; no row is counted against it.
std::optional<QString> checkMappingFile(const MappingDescription &description, const ProjectXmlDocument &mapping,
                                        const ProjectXmlDocument &table, const StringTable &strings);

} // namespace Tessaly

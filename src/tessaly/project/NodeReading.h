#pragma once

namespace Tessaly {

// What a reader of a project file makes of the root's children that are no elements (a
// comment, a text, a processing instruction). The dialogs read a file as its form lays
// it down: every child node of a table's root is a row, an empty one when it is no
// element, so a comment keeps its place in the grid; and the register of the start
// command is only the one of the node right after the first start-on-Modbus element.
// The images, the report and the register map look at the elements alone.
enum class NodeReading {
    ElementsOnly,
    EveryNode,
};

} // namespace Tessaly

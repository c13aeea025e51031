#pragma once

#include <QString>

namespace Tessaly {

// One difference in meaning between two configurations, A and B: a setting by its
// name, a cell of a table row by its position, a mapped register, or a row, mapped
// register or file that only one of them has. As data, so the command line prints
// it as text or JSON and the wizard lists it.
struct ConfigurationDifference
{
    enum class Kind {
        Setting, // a value of ParGen.xml: field is its element or attribute
        Cell, // field of table row `row`
        RowOnlyInA,
        RowOnlyInB,
        Mapping, // a register mapped onto frame `row` in both, with field its differing attribute
        MappingOnlyInA,
        MappingOnlyInB,
        FileOnlyInA,
        FileOnlyInB,
    };

    Kind kind = Kind::Cell;
    QString file;
    int row = 0; // table row or mapped frame, 1-based; 0 where none applies
    QString registerNumber; // of a mapping difference
    QString field;
    QString a; // the value in A, or the row or mapping in words
    QString b;

    // "cell", "row-only-in-a", ... as JSON names the kind.
    static QString kindName(Kind kind);
    // One line for a terminal: "sdo.xml row 3 IndexB: 4096 -> 4097".
    QString line() const;
    bool operator==(const ConfigurationDifference &) const = default;
};

} // namespace Tessaly

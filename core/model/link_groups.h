#pragma once

// Link groups (strips that move together) and DCA membership, both read from the
// device's parameters.

// Rebuilds the link table from the 38 group parameters (ids 2208..2245).
void link_table_rebuild();
// Rebuilds it from a list of group numbers, one per strip. A list longer than 48 is
// refused (returns false) and leaves the table unchanged.
bool link_table_build(const int* groups, int count);
// The other strips of the strip's group, ascending, at most min(capacity, 32); 0 when
// the strip has no group or is alone in it.
int link_group_others(int strip, int* buffer, int capacity);

struct DcaMember {
  int kind;   // ParamKind: input, output or effect
  int index;
};
// Members of a DCA from its mask: inputs ascending, outputs 0..7, then effect engines.
int dca_members(int dca, DcaMember* buffer, int capacity);

#pragma once

class Box;
class QWidget;

// Layers of which one is visible (a page's sub-views): a transparent, borderless object
// filling its parent and a list of layer objects in insertion order, freed with it.

Box* pager_create(QWidget* parent);
// Appends `layer`, moves it into the pager and makes it a transparent, borderless,
// square-cornered 100 % x 100 % object. The first layer is shown; later ones keep their
// visibility (the caller hides them or calls pager_show). Returns the layer's index.
int pager_add(Box* pager, Box* layer);
// Shows `layer` and hides every other layer.
void pager_show(Box* pager, Box* layer);
// The same by position; an index at or beyond the layer count does nothing.
void pager_show_index(Box* pager, int index);
// The first layer that is not hidden, or nullptr; its position, or -1.
Box* pager_visible(Box* pager);
int pager_visible_index(Box* pager);
// Number of layers.
int pager_count(Box* pager);

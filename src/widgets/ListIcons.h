#pragma once
// Icons of list rows, made once per picture: the lists of the Orbitra window are refilled on every
// poll, and drawing a picture's icon afresh each time costs more than the rest of the refill.

#include "resources/ImageLists.h"

#include <QIcon>

namespace orbitra {

// The icon of picture index of list; a null icon for an index outside the list.
const QIcon& listIcon(const ImageList& list, int index);

}  // namespace orbitra

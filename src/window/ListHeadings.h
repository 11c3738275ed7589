#pragma once
// The heading row of the Orbitra window's lists, in the window's colours whatever the platform's
// style: native styles (the Windows one above all) paint header sections from their own light
// theme, under the palette's white caption text.

class QAbstractItemView;
class QHeaderView;

namespace orbitra {

void applyOrbitraHeader(QHeaderView* header);

// The rest of the lists' look: no frame, read-only, one whole row selected at a time and still
// shown without the focus, grid lines, 22-pixel icons, white 13-pixel text on the window's colour,
// scroll bars as needed.
void applyOrbitraListLook(QAbstractItemView* view);

}  // namespace orbitra

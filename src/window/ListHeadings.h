#pragma once
// The heading row of the Orbitra window's lists, in the window's colours whatever the platform's
// style: native styles (the Windows one above all) paint header sections from their own light
// theme, under the palette's white caption text.

class QHeaderView;

namespace orbitra {

void applyOrbitraHeader(QHeaderView* header);

}  // namespace orbitra

#include "widgets/ListIcons.h"

#include <QHash>

namespace orbitra {

const QIcon& listIcon(const ImageList& list, int index) {
  static const QIcon none;
  if (index < 0 || index >= list.count()) return none;
  static QHash<QString, QIcon> cache;  // GUI thread only, as the image lists themselves
  const QString key = list.resourcePath(index);
  auto it = cache.find(key);
  if (it == cache.end()) it = cache.insert(key, list.icon(index));
  return *it;
}

}  // namespace orbitra

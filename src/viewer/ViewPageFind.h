#pragma once

#include <QString>

namespace skyrell {

class DocumentView;

// Shows a page of the loaded document and starts the view's own find on a
// text, so its hits are marked from that page on. The view interface has no
// calls for either yet, so this drives the view's page box and find bar as
// a user would; a view without them is left as it is. Returns whether both
// steps could be taken.
bool showPageAndFind(DocumentView &view, int page, const QString &text);

} // namespace skyrell

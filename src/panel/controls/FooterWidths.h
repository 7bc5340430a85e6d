#pragma once

#include <QtGlobal>

namespace wenu {

// How the footer splits its width W between the chat part and the session button.
struct FooterWidths
{
    qreal chat = 0;
    qreal session = 0;
    bool bothShown = false;

    bool operator==(const FooterWidths &) const = default;
};

// Starting a session takes the whole bar, then an open chat; otherwise the two
// halves share it with 8 between them. A width below 0 counts as 0.
FooterWidths footerWidths(qreal width, bool isStarting, bool isChatActive);

} // namespace wenu

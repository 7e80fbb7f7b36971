#pragma once

namespace skyrell {

// Registers the pictures under ":/images/…". Resources compiled into a static
// library are not registered on their own: the program calls this once at
// start, before it loads any picture.
void initResources();

} // namespace skyrell

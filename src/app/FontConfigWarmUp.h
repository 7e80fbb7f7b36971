#pragma once

#include <thread>

namespace skyrell {

// Loads the system's font configuration on a thread of its own while the
// application object is built. Qt reads the same configuration when the
// window first measures a text, and its loading (parsing the configuration
// files and the font caches) is the largest single wait before the first
// paint. The configuration is process-wide and its loading thread-safe, so
// Qt finds it loaded. Joined when destroyed.
class FontConfigWarmUp {
public:
    FontConfigWarmUp();
    ~FontConfigWarmUp();
    FontConfigWarmUp(const FontConfigWarmUp &) = delete;
    FontConfigWarmUp &operator=(const FontConfigWarmUp &) = delete;

private:
    std::thread m_thread;
};

} // namespace skyrell

// Opens a fuzzed settings.dat, reads every slot the way the program does and writes it back.

#include "FuzzSupport.h"

#include "shell/SettingsFile.h"

#include <cstdio>
#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int *, char ***)
{
    initFuzzing();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString path = scratchFolder() + QStringLiteral("settings.dat");
    writeScratchFile(path, reinterpret_cast<const char *>(data), size);
    int slotCount = 0;
    {
        SettingsFile settings(path);
        slotCount = settings.size();
        for (int slot = -1; slot <= settings.size(); ++slot) {
            settings.value(slot).toBool();
            settings.value(slot).toInt();
            settings.value(slot).toDouble();
            settings.stringValue(slot);
        }
        settings.setString(settings.size(), QStringLiteral("C:\\"));
        if (!settings.write()) {
            std::fprintf(stderr, "settings.dat could not be written\n");
            std::abort();
        }
    }
    // What was written reads back as the same number of slotCount plus the one added.
    SettingsFile reread(path);
    if (reread.size() != slotCount + 1) {
        std::fprintf(stderr, "settings.dat read back with %d slotCount instead of %d\n", reread.size(), slotCount + 1);
        std::abort();
    }
    return 0;
}

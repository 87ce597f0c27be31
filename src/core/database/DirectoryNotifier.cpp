#include "database/DirectoryNotifier.h"

DirectoryNotifier &directoryNotifier()
{
    static DirectoryNotifier instance;
    return instance;
}

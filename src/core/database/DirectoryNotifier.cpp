#include "database/DirectoryNotifier.h"


// Collects the lines that the library writes on its logging category while the object lives, with
// the debug level switched on, so that a test can look for a line or make sure one is missing.
#pragma once

#include "logcapture.h"

#include "environment/librarylog.h"

class LibraryLogCapture : public LogCapture
{
public:
    LibraryLogCapture()
        : LogCapture(Tamber::libraryLogCategory())
    {
    }
};

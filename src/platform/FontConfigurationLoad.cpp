// SPDX-License-Identifier: MIT
#include "FontConfigurationLoad.h"

#ifdef VQ_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

FontConfigurationLoad::FontConfigurationLoad()
{
#ifdef VQ_HAVE_FONTCONFIG
    m_reading = std::jthread([] {
        // Only on a processor nothing else wants: the catalogue's thread and the main one come
        // first. Nobody waits for this read: a font looked for before it ends reads the
        // configuration again, and fontconfig keeps whichever read ends first.
        setpriority(PRIO_PROCESS, gettid(), 19);
        FcInit();
    });
#endif
}

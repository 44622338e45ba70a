// SPDX-License-Identifier: MIT
#include "FontConfiguration.h"

#ifdef VQ_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#include <sys/resource.h>
#include <unistd.h>
#endif

namespace FontConfiguration {

void readAhead()
{
#ifdef VQ_HAVE_FONTCONFIG
    // Only on a processor nothing else wants: the main thread comes first.
    setpriority(PRIO_PROCESS, gettid(), 19);
    FcInit();
#endif
}

} // namespace FontConfiguration

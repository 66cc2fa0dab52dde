// The reader's executables: the host linked beside this file decides where it runs.
#include "platform/host.h"
#include "shell/shell.h"

int main()
{
    HostStart();
    HostLeave(RunMagazine());
}

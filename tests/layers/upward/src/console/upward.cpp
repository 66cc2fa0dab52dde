// A console file that reaches up into the shell: the include check must name it.
#include "shell/shell.h"

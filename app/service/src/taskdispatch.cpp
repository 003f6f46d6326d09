#include "taskdispatch.h"

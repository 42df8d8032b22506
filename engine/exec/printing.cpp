// The Printing module: stand-in, see the header.

#include "engine/exec/printing.h"

void ZtPrintingExecResetPrinting(ZtExecContext&) {}

// The Printing module of the exec library, as far as "reset printing" uses it.
#pragma once

class ZtExecContext;

// Stand-in until the print settings exist: does nothing.
void ZtPrintingExecResetPrinting(ZtExecContext& context);

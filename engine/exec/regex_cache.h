// The cache of compiled regular expressions that the text operations of scripts share: the last 20
// patterns with their compiled forms.
#pragma once

// Frees every cached pattern with its compiled form and empties the slots.
void ZtRegexCacheClear();

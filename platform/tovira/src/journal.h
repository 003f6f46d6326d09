#pragma once

#include "json/jsonvalue.h"

namespace tovira {

// Appends the entry as one compact JSON line to the file named by the
// environment variable TOVIRA_JOURNAL (created with mode 0600); nothing when
// the variable is unset or empty. Failures are ignored: the journal is a
// testing aid and must never change an answer.
void writeJournal(const qel::JsonValue& entry);

// What the journal writes in place of every password.
extern const char* const kRedacted;

}  // namespace tovira

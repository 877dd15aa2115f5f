// The display texts of keys, user IDs, certifications, key groups, signatures, verifications and
// imports (Tamber::Formatting), each family in a header of its own; include this one for all of them.
#pragma once

#include "presentation/formatting_algorithms.h"
#include "presentation/formatting_compliance.h"
#include "presentation/formatting_dates.h"
#include "presentation/formatting_icons.h"
#include "presentation/formatting_ids.h"
#include "presentation/formatting_import.h"
#include "presentation/formatting_keytexts.h"
#include "presentation/formatting_names.h"
#include "presentation/formatting_signatures.h"
#include "presentation/formatting_summaries.h"
#include "presentation/formatting_tooltips.h"
#include "presentation/formatting_trustsignatures.h"
#include "presentation/formatting_verification.h"

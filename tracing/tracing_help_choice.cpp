// A choice of the tracing help control.
#include "tracing/tracing_help_choice.h"

#include "platform/kind.h"
#include "platform/settings.h"
#include "records/settings_keys.h"

namespace ft::tracing {

FT_COMPONENT(TracingHelpChoice, "TracingHelpChoice") {
    k.field("value", &TracingHelpChoice::value);
    k.field("mark", &TracingHelpChoice::mark);
    k.method("Choose", &TracingHelpChoice::Choose);
}

int TracingHelpChoice::stored() {
    const int choice = settings::getInt(records::kTracingHelp, records::kTracingHelpAutomatic);
    return choice >= 1 && choice <= 3 ? choice : records::kTracingHelpAutomatic;
}

void TracingHelpChoice::Choose() {
    // A value no level has is not stored: the choice stays as it was.
    if (value < 0 || value > 3) {
        return;
    }
    settings::setInt(records::kTracingHelp, value);
    showMark();
}

void TracingHelpChoice::showMark() {
    if (Image* shown = mark.get()) {
        const bool chosen = stored() == value;
        if (shown->enabled() != chosen) {
            shown->setEnabled(chosen);
        }
    }
}

}  // namespace ft::tracing

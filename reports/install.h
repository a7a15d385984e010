#pragma once
// Creates the reports window for the run and puts it where the main menu's
// "Relatórios" (F5) and "Contabilidade" (F8) open it; routes the other
// windows' report hooks that this subsystem serves into its layout table.
//
// The path for a later report: its panel registers its opener on the window
// by menu handler name; its layout goes into ReportsState::layouts by name;
// a hook of Session::reports is installed here once the layout it previews
// exists (hooks whose emptiness a caller checks before it writes anything
// must stay empty until then).
namespace lumenar::core {
struct Session;
}

namespace lumenar::reports {

struct ReportsState;
class TFormrelatorios;

TFormrelatorios& installReportsWindow(core::Session& session, ReportsState& state);

}  // namespace lumenar::reports

#pragma once
// The two "Sair" handlers several panels share: each hides a fixed set of
// panels and pgrel, leaving the window on its bare menu.
namespace lumenar::reports {

class TFormrelatorios;

// pgfatcont, frmclipot, bcogpo, pgefd, pgpis, pagefluxocaixa, pgorca.
void BitBtn18Click(TFormrelatorios& w);
// gpreconta, abmin, aborcpend, gpoinventa.
void BitBtn12Click(TFormrelatorios& w);

}  // namespace lumenar::reports

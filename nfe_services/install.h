#pragma once
// What the NF-e services put behind the other subsystems' hooks when the
// program starts: the documents desk's TX2 conversion and the validator's
// findings window.
namespace lumenar::core {
struct Session;
}

namespace lumenar::nfe {

// Installs session.invoiceWindows.converterTx2: the TX2 file the user chose,
// read where it lies, converted by an NF-e component holding the shop's NF-e
// settings (the program folder's "nfeConfig.ini" when there is one) into the
// NF-e lot of layout 4.00 (schema package pl_009). Every validator made
// afterwards shows its findings in TFormErrosValidador.
void installNfeServices(core::Session& session);

}  // namespace lumenar::nfe

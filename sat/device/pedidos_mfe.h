#pragma once
// The MF-e integrator's requests this program left waiting. A request carries
// the activation code, so a wait that ends takes it back; a program killed
// while waiting cannot, and the next start does: each request is noted, with
// the process that wrote it, in the program's own folder until its wait ends,
// and a note whose process is gone has its request removed. Only a request
// file of the integrator's Input folder, under a name this program gives its
// requests, is ever removed: a note is a file anyone may leave in the folder,
// and what it names elsewhere stays. Requests of other programs, and of
// instances still running, are left alone.
#include <filesystem>
#include <string>
#include <string_view>

namespace lumenar::sat {

// Notes a request while it lives; the note goes with the object.
class PedidoMFeAnotado {
 public:
  explicit PedidoMFeAnotado(const std::filesystem::path& pedido);
  ~PedidoMFeAnotado();
  PedidoMFeAnotado(const PedidoMFeAnotado&) = delete;
  PedidoMFeAnotado& operator=(const PedidoMFeAnotado&) = delete;

 private:
  std::filesystem::path nota_;
};

// "YYYY-MM-DD-HH-NN-SS-Z_<session>.xml", the name this program gives a request.
bool nomeDePedidoMFe(std::string_view nome);

// Removes from entrada (the integrator's Input folder) the requests of
// instances no longer running, each with the ".tmp" a kill between its two
// renames left, and drops their notes. Returns how many requests it removed.
int retirarPedidosMFeAbandonados(const std::filesystem::path& entrada);

// The same at start, on the Input folder the SAT settings file of the program
// folder names; with none named (or none readable) nothing is removed and the
// notes wait for the next exchange.
int retirarPedidosMFeAbandonados();

}  // namespace lumenar::sat

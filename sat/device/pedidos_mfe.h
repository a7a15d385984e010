#pragma once
// The MF-e integrator's requests this program left waiting. A request carries
// the activation code, so a wait that ends takes it back; a program killed
// while waiting cannot, and the next start does: each request is noted, with
// the process that wrote it, in the program's own folder until its wait ends,
// and a note whose process is gone has its request removed. Requests of other
// programs, and of instances still running, are left alone.
#include <filesystem>
#include <string>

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

// Removes the requests of instances no longer running, and their notes.
// Returns how many requests it removed.
int retirarPedidosMFeAbandonados();

}  // namespace lumenar::sat

#pragma once
// The readable answers the slip window writes into "Resposta:": one routine
// per kind of answer, every heading and label as the window shows it.
#include <string>
#include <vector>

#include "finance/slipservice/slip_service.h"

namespace lumenar::finance::slipservice {

using Lines = std::vector<std::string>;

// Which of the optional lines follow "Mensagem:" and "Status:".
struct HeadLines {
  bool situacao = false;
  bool protocolo = false;
  bool erroClasse = false;  // "ErroClasse: " + name, only when Situacao is "ERRO"
};

// The heading, "Mensagem: ", "Status: ", the optional lines and an empty line.
Lines answerHead(const std::string& heading, const SlipResult& r, HeadLines with = {});

Lines inclusionAnswer(const SlipResult& r);
Lines consultationAnswer(const SlipResult& r);
Lines emailAnswer(const SlipResult& r);
// "4 - Gerar Remessa" (without the agreement and class lines) and the
// alteration and low queries (with them).
Lines remittanceItems(const SlipResult& r, bool alterationOrLow);
Lines returnProcessingItems(const SlipResult& r);
Lines movementItems(const SlipResult& r);

// The inclusion's identifiers joined by ",", the latest item first.
std::string inclusionIds(const SlipResult& r);

}  // namespace lumenar::finance::slipservice

#pragma once
// The template classes of each state and of the national environment: most add
// nothing to the base texts; those below differ where their published services do.
#include "nfe_model/message_templates.h"

namespace lumenar::nfe {

// States whose 6.0 registry query goes bare in the body, without a header.
class TqelNFeTemplateCadastroSemCabecalho : public TqelNFeTemplateVersaoUF {
 public:
  using TqelNFeTemplateVersaoUF::TqelNFeTemplateVersaoUF;
  std::string PedidoConsultaCadastroSoap() const override;
};

// The national environment keeps the 5.0a header for the recipient queries and
// sends its batches without indSinc.
class TqelNFeTemplateVersaoUF_AN : public TqelNFeTemplateVersaoUF {
 public:
  using TqelNFeTemplateVersaoUF::TqelNFeTemplateVersaoUF;
  std::string ConsultaDestSoap() const override;
  std::string EventoDownloadNFeSoap() const override;
  std::string PedidoEnviarNota() const override;
};

// MG's registry query keeps the header, with its own cUF.
class TqelNFeTemplateVersaoUF_MG : public TqelNFeTemplateVersaoUF {
 public:
  using TqelNFeTemplateVersaoUF::TqelNFeTemplateVersaoUF;
  std::string PedidoConsultaCadastroSoap() const override;
};

#define LUMENAR_TEMPLATE_UF(Sigla, Base)                        \
  class TqelNFeTemplateVersaoUF_##Sigla : public Base {         \
   public:                                                      \
    using Base::Base;                                           \
  };
LUMENAR_TEMPLATE_UF(AC, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(AL, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(AM, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(AP, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(BA, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(CE, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(DF, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(ES, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(GO, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(MA, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(MS, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(MT, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(PA, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(PB, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(PE, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(PI, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(PR, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(RJ, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(RN, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(RO, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(RR, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(RS, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(SC, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(SE, TqelNFeTemplateVersaoUF)
LUMENAR_TEMPLATE_UF(SP, TqelNFeTemplateCadastroSemCabecalho)
LUMENAR_TEMPLATE_UF(TO, TqelNFeTemplateVersaoUF)
#undef LUMENAR_TEMPLATE_UF

}  // namespace lumenar::nfe

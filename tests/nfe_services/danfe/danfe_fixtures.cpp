/*
 * Produces sample XML as text for the DANFE tests: a signed NF-e, the same note wrapped with its
 * protocol, and the cancellation and correction events. The options in NotaTeste switch parts on
 * or off, while parties, dates and totals are constants. nfeAssinada and nfeProc both derive the
 * access key from chaveTeste with the same number and tpEmis, which keeps the Id and the
 * protocol's chNFe equal. The event builders take the key from the caller, who must pass that of
 * the note meant.
 */
#include "tests/nfe_services/danfe/danfe_fixtures.h"

#include "nfe_model/access_key.h"
#include "tests/nfe_model/pl009/signed_nfe.h"

namespace lumenar::nfe::test {

// Joins state, year and month, CNPJ, model, series, nine-digit number, tpEmis and code into 43
// digits and adds the check digit as the 44th. Number 123 becomes 000000123. nNF may have nine
// digits at most, since 9 - size() is unsigned and would wrap.
std::string chaveTeste(const std::string& nNF, const std::string& tpEmis) {
  std::string numero = std::string(9 - nNF.size(), '0') + nNF;
  const std::string base = "35" "2603" "11222333000181" "55" "001" + numero + tpEmis + "12345678";
  return base + CalcularDigitoModulo11(base, 9, false);
}

namespace {

// The amounts of an item agree: 2 x 10.50 = 21.00, ICMS at 18% is 3.78, FCP at 2% is 0.42, PIS
// 0.3465 rounds to 0.35 and COFINS 1.596 to 1.60.
std::string item(int i) {
  const std::string n = std::to_string(i);
  // Pads the number to five digits, so item 1 is COD00001. The min keeps the unsigned subtraction
  // from wrapping when the number is longer.
  return "<det nItem=\"" + n + "\"><prod><cProd>COD" + std::string(5 - std::min<std::size_t>(5, n.size()), '0') + n +
         "</cProd><cEAN>SEM GTIN</cEAN><xProd>Produto numero " + n +
         "</xProd><NCM>61091000</NCM><CFOP>5102</CFOP><uCom>UN</uCom><qCom>2.0000</qCom><vUnCom>10.5000000000</vUnCom>"
         "<vProd>21.00</vProd><cEANTrib>SEM GTIN</cEANTrib><uTrib>UN</uTrib><qTrib>2.0000</qTrib>"
         "<vUnTrib>10.5000000000</vUnTrib><indTot>1</indTot></prod><imposto><ICMS><ICMS00><orig>0</orig><CST>00</CST>"
         "<modBC>3</modBC><vBC>21.00</vBC><pICMS>18.00</pICMS><vICMS>3.78</vICMS><pFCP>2.00</pFCP><vFCP>0.42</vFCP>"
         "</ICMS00></ICMS><PIS><PISAliq><CST>01</CST><vBC>21.00</vBC><pPIS>1.65</pPIS><vPIS>0.35</vPIS></PISAliq></PIS>"
         "<COFINS><COFINSAliq><CST>01</CST><vBC>21.00</vBC><pCOFINS>7.60</pCOFINS><vCOFINS>1.60</vCOFINS></COFINSAliq>"
         "</COFINS></imposto></det>";
}

}  // namespace

std::string nfeAssinada(const NotaTeste& n) {
  const std::string chave = chaveTeste(n.nNF, n.tpEmis);
  std::string dets;
  // Items are numbered from 1. The document totals below are literals and do not follow the number
  // of items, so a test about sums cannot rely on them.
  for (int i = 1; i <= n.itens; ++i) dets += item(i);
  std::string cont;
  // Contingency date and reason go in for a tpEmis other than 1. The DANFE prints this reason in
  // brackets after its contingency phrase.
  if (n.tpEmis != "1")
    cont = "<dhCont>2026-03-10T09:00:00-03:00</dhCont><xJust>Falha de comunicacao com a SEFAZ autorizadora</xJust>";
  // Index 43 of the key is its check digit, repeated in cDV. The two instalments of 617.28 add up
  // to vLiq 1234.56, and the closing empty vol is there to be ignored by the reader. infCpl is
  // inserted as it is, so special characters must already be escaped.
  std::string infNFe =
      "<infNFe versao=\"4.00\" Id=\"NFe" + chave +
      "\"><ide><cUF>35</cUF><cNF>12345678</cNF><natOp>Venda de mercadoria</natOp><mod>55</mod><serie>1</serie><nNF>" +
      n.nNF +
      "</nNF><dhEmi>2026-03-10T10:15:00-03:00</dhEmi><dhSaiEnt>2026-03-10T11:20:30-03:00</dhSaiEnt><tpNF>1</tpNF>"
      "<idDest>1</idDest><cMunFG>3550308</cMunFG><tpImp>" +
      n.tpImp + "</tpImp><tpEmis>" + n.tpEmis + "</tpEmis><cDV>" + chave.substr(43) + "</cDV><tpAmb>" + n.tpAmb +
      "</tpAmb><finNFe>1</finNFe><indFinal>0</indFinal><indPres>1</indPres><procEmi>0</procEmi><verProc>1.0</verProc>" +
      cont +
      "</ide><emit><CNPJ>11222333000181</CNPJ><xNome>Loja Modelo Comercio Ltda</xNome><xFant>Loja Modelo</xFant>"
      "<enderEmit><xLgr>Rua das Flores</xLgr><nro>100</nro><xBairro>Centro</xBairro><cMun>3550308</cMun>"
      "<xMun>Sao Paulo</xMun><UF>SP</UF><CEP>01001000</CEP><cPais>1058</cPais><xPais>BRASIL</xPais>"
      "<fone>1133334444</fone></enderEmit><IE>123456789012</IE><CRT>3</CRT></emit>"
      "<dest><CNPJ>44555666000199</CNPJ><xNome>Cliente Exemplo SA</xNome><enderDest><xLgr>Avenida Brasil</xLgr>"
      "<nro>2000</nro><xBairro>Jardins</xBairro><cMun>3304557</cMun><xMun>Rio de Janeiro</xMun><UF>RJ</UF>"
      "<CEP>20040002</CEP><cPais>1058</cPais><xPais>BRASIL</xPais></enderDest><indIEDest>1</indIEDest>"
      "<IE>99887766</IE></dest>" +
      dets +
      "<total><ICMSTot><vBC>1234.56</vBC><vICMS>222.22</vICMS><vICMSDeson>0.00</vICMSDeson><vFCP>" +
      std::string(n.fcp ? "24.69" : "0.00") +
      "</vFCP><vBCST>0.00</vBCST><vST>0.00</vST><vFCPST>0.00</vFCPST><vFCPSTRet>0.00</vFCPSTRet>"
      "<vProd>1234.56</vProd><vFrete>0.00</vFrete><vSeg>0.00</vSeg><vDesc>0.00</vDesc><vII>0.00</vII>"
      "<vIPI>0.00</vIPI><vIPIDevol>0.00</vIPIDevol><vPIS>20.37</vPIS><vCOFINS>93.83</vCOFINS><vOutro>0.00</vOutro>"
      "<vNF>1234.56</vNF></ICMSTot></total><transp><modFrete>0</modFrete><transporta><CNPJ>77888999000155</CNPJ>"
      "<xNome>Transportes Rapidos</xNome><xEnder>Rodovia 1 km 5</xEnder><xMun>Campinas</xMun><UF>SP</UF>"
      "</transporta>" +
      std::string(n.doisVolumes ? "<vol><qVol>2</qVol><esp>CAIXA</esp><marca>ACME</marca><nVol>1</nVol>"
                                  "<pesoL>10.500</pesoL><pesoB>11.000</pesoB></vol><vol><qVol>1</qVol><esp>FARDO</esp>"
                                  "<marca>ACME</marca><nVol>2</nVol><pesoL>4.250</pesoL><pesoB>4.500</pesoB></vol><vol/>"
                                : "") +
      "</transp>" +
      (n.duplicatas ? "<cobr><fat><nFat>123</nFat><vOrig>1234.56</vOrig><vDesc>0.00</vDesc><vLiq>1234.56</vLiq></fat>"
                      "<dup><nDup>001</nDup><dVenc>2026-04-10</dVenc><vDup>617.28</vDup></dup>"
                      "<dup><nDup>002</nDup><dVenc>2026-05-10</dVenc><vDup>617.28</vDup></dup></cobr>"
                    : std::string()) +
      "<pag><detPag><tPag>15</tPag><vPag>1234.56</vPag></detPag></pag><infAdic><infCpl>" + n.infCpl + "</infCpl>" +
      (n.obsCont ? "<obsCont xCampo=\"Vendedor\"><xTexto>Maria</xTexto></obsCont>" : "") + "</infAdic></infNFe>";
  // Signing comes last, once the text is complete.
  return assinarNFe(infNFe);
}

// cStat and nProt are the parts of the protocol a caller can vary; tpAmb and the xMotivo text stay
// the same even for a rejection status. An empty nProt leaves an empty element in place, which is
// how a test gets a note without a protocol number.
std::string nfeProc(const NotaTeste& n, const std::string& cStat, const std::string& nProt) {
  const std::string chave = chaveTeste(n.nNF, n.tpEmis);
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc xmlns=\"http://www.portalfiscal.inf.br/nfe\" "
         "versao=\"4.00\">" +
         nfeAssinada(n) +
         "<protNFe versao=\"4.00\"><infProt><tpAmb>1</tpAmb><verAplic>SP_NFE_PL009_V4</verAplic><chNFe>" + chave +
         "</chNFe><dhRecbto>2026-03-10T10:16:02-03:00</dhRecbto><nProt>" + nProt +
         "</nProt><digVal>abc=</digVal><cStat>" + cStat + "</cStat><xMotivo>Autorizado o uso da NF-e</xMotivo>"
         "</infProt></protNFe></nfeProc>";
}

// The event Id is made of ID, the event type 110111, the key and the sequence 01, so it has to
// change along with tpEvento or nSeqEvento. nProt is the protocol of the event itself; the note's
// protocol inside detEvento is fixed. Unlike in nfeProc, an empty nProt removes the element
// altogether.
std::string cancelamento(const std::string& chave, const std::string& cStat, const std::string& nProt) {
  return "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\">"
         "<infEvento Id=\"ID110111" + chave + "01\"><cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ>"
         "<chNFe>" + chave + "</chNFe><dhEvento>2026-03-11T08:00:00-03:00</dhEvento><tpEvento>110111</tpEvento>"
         "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Cancelamento"
         "</descEvento><nProt>135260000012345</nProt><xJust>Erro na digitacao do pedido do cliente</xJust>"
         "</detEvento></infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb>"
         "<verAplic>SP</verAplic><cOrgao>35</cOrgao><cStat>" + cStat + "</cStat><xMotivo>Evento registrado</xMotivo>"
         "<chNFe>" + chave + "</chNFe><tpEvento>110111</tpEvento><nSeqEvento>1</nSeqEvento>"
         "<dhRegEvento>2026-03-11T08:00:05-03:00</dhRegEvento>" +
         (nProt.empty() ? std::string() : "<nProt>" + nProt + "</nProt>") + "</infEvento></retEvento></procEventoNFe>";
}

// Follows the structure of cancelamento with type 110110, but the answer is fixed at cStat 135
// with its own protocol, so this builder yields no refused correction. The correction text is
// inserted unescaped, and the caller must supply it as valid XML content.
std::string cce(const std::string& chave, const std::string& correcao) {
  return "<procEventoNFe xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"1.00\"><evento versao=\"1.00\">"
         "<infEvento Id=\"ID110110" + chave + "01\"><cOrgao>35</cOrgao><tpAmb>1</tpAmb><CNPJ>11222333000181</CNPJ>"
         "<chNFe>" + chave + "</chNFe><dhEvento>2026-03-11T09:00:00-03:00</dhEvento><tpEvento>110110</tpEvento>"
         "<nSeqEvento>1</nSeqEvento><verEvento>1.00</verEvento><detEvento versao=\"1.00\"><descEvento>Carta de "
         "Correcao</descEvento><xCorrecao>" + correcao + "</xCorrecao><xCondUso>Condicoes</xCondUso></detEvento>"
         "</infEvento></evento><retEvento versao=\"1.00\"><infEvento><tpAmb>1</tpAmb><verAplic>SP</verAplic>"
         "<cOrgao>35</cOrgao><cStat>135</cStat><xMotivo>Evento registrado e vinculado a NF-e</xMotivo><chNFe>" +
         chave + "</chNFe><tpEvento>110110</tpEvento><nSeqEvento>1</nSeqEvento><CPFDest>12345678909</CPFDest>"
         "<dhRegEvento>2026-03-11T09:00:05-03:00</dhRegEvento><nProt>135260000077777</nProt></infEvento></retEvento>"
         "</procEventoNFe>";
}

}  // namespace lumenar::nfe::test

#!/usr/bin/env python3
"""Writes the DANFE, cancellation and CC-e layouts (report engine JSON).
Run from this folder after changing it: python3 gerar.py"""
import json

n = [0]


def nome(p):
    n[0] += 1
    return f"{p}{n[0]}"


def box(x, y, w, h):
    return {"type": "box", "name": nome("b"), "rect": [x, y, w, h], "penWidth": 0.7}


def label(x, y, w, h, text, size=5, bold=False, align="left"):
    e = {"type": "label", "name": nome("l"), "rect": [x, y, w, h], "text": text, "font": {"size": size, "bold": bold}}
    if align != "left":
        e["align"] = align
    return e


def field(x, y, w, h, f, size=7, bold=False, align="left", src=None, prefix=None, handler=None, memo=False):
    e = {"type": "memo" if memo else "field", "name": nome("f"), "rect": [x, y, w, h], "field": f,
         "font": {"size": size, "bold": bold}}
    if memo:
        e["text"] = ""
    if align != "left":
        e["align"] = align
    if src:
        e["dataSource"] = src
    if prefix:
        e["prefix"] = prefix
    if handler:
        e["beforePrint"] = handler
    return e


def formatted(x, y, w, h, rule, f, size=7, align="left", prefix=None):
    """A value printed as its reader expects it (rule "cnpjCpf", "cep" or "fone" of the field f)."""
    e = {"type": "label", "name": nome("f"), "rect": [x, y, w, h], "text": "", "beforePrint": f"{rule}:{f}",
         "font": {"size": size}}
    if align != "left":
        e["align"] = align
    if prefix:
        e["prefix"] = prefix
    return e


def cell(x, y, w, h, caption, f, size=7, align="left", src=None, bold=False, rule=None):
    """A framed cell: small caption on top, the value below."""
    els = [box(x, y, w, h), label(x + 2, y + 1, w - 4, 7, caption)]
    return els + [formatted(x + 2, y + 8, w - 4, h - 9, rule, f, size, align) if rule
                  else field(x + 2, y + 8, w - 4, h - 9, f, size, bold, align, src)]


def band(kind, name, h, els, before=None, every=None):
    b = {"type": kind, "name": name, "height": h, "elements": els}
    if before:
        b["beforePrint"] = before
    if every is not None:
        b["printOnEveryPage"] = every
    return b


def row(y, h, W, cells, src=None):
    """cells: list of (fraction, caption, field, align, rule)."""
    els, x = [], 0
    total = sum(c[0] for c in cells)
    for i, c in enumerate(cells):
        w = W - x if i == len(cells) - 1 else round(W * c[0] / total, 1)
        els += cell(x, y, w, h, c[1], c[2], align=c[3] if len(c) > 3 else "left", src=src,
                    rule=c[4] if len(c) > 4 else None)
        x += w
    return els


def danfe(W, orientation, simplificado=False):
    n[0] = 0
    H = 22  # cell height
    canhoto = band("pageHeader", "canhoto", 52, [
        box(0, 0, W - 110, 22),
        label(2, 1, W - 114, 8, "RECEBEMOS DE", size=5),
        field(50, 1, W - 164, 8, "EmitNome", size=6),
        label(2, 10, W - 114, 8, "OS PRODUTOS E/OU SERVIÇOS CONSTANTES DA NOTA FISCAL ELETRÔNICA INDICADA AO LADO"),
        box(0, 22, 120, 24), label(2, 23, 116, 7, "DATA DE RECEBIMENTO"),
        box(120, 22, W - 230, 24), label(122, 23, 300, 7, "IDENTIFICAÇÃO E ASSINATURA DO RECEBEDOR"),
        box(W - 110, 0, 110, 46), label(W - 108, 2, 106, 10, "NF-e", size=9, bold=True, align="center"),
        field(W - 108, 14, 106, 12, "nNF", size=8, bold=True, align="center", prefix="Nº "),
        field(W - 108, 28, 106, 12, "Serie", size=8, bold=True, align="center", prefix="SÉRIE "),
    ], before="primeiraPagina")
    wq = round(W * 0.40)  # issuer
    wd = round(W * 0.15)  # DANFE box
    xk = wq + wd
    wk = W - xk
    cab = [
        box(0, 0, wq, 130),
        {"type": "image", "name": "logotipo", "rect": [4, 4, 70, 60], "fit": "keepAspect"},
        field(78, 4, wq - 82, 24, "EmitNome", size=9, bold=True, align="center", memo=True),
        field(4, 68, wq - 8, 10, "EmitEnd", size=6),
        field(4, 79, wq - 8, 10, "EmitBairro", size=6),
        field(4, 90, wq - 8, 10, "EmitMun", size=6),
        field(4, 101, wq - 8, 10, "EmitUF", size=6, prefix="UF: "),
        formatted(4, 112, wq - 8, 10, "cep", "EmitCep", size=6, prefix="CEP: "),
        formatted(wq / 2, 112, wq / 2 - 4, 10, "fone", "EmitFone", size=6, prefix="Fone: "),
        box(wq, 0, wd, 130),
        label(wq + 2, 4, wd - 4, 14, "DANFE", size=11, bold=True, align="center"),
        label(wq + 2, 20, wd - 4, 20, "Documento Auxiliar da Nota Fiscal Eletrônica", size=5, align="center"),
        label(wq + 4, 44, wd - 30, 8, "0 - ENTRADA", size=5),
        label(wq + 4, 52, wd - 30, 8, "1 - SAÍDA", size=5),
        field(wq + wd - 24, 44, 18, 16, "nTpNF", size=10, bold=True, align="center"),
        field(wq + 2, 66, wd - 4, 12, "nNF", size=8, bold=True, align="center", prefix="Nº "),
        field(wq + 2, 80, wd - 4, 12, "Serie", size=8, bold=True, align="center", prefix="SÉRIE "),
        {"type": "system", "name": "folha", "rect": [wq + 2, 96, wd - 4, 12], "text": "FOLHA {page}/{pages}",
         "align": "center", "font": {"size": 7, "bold": True}},
        box(xk, 0, wk, 52),
        {"type": "barcode", "name": "codbarra", "rect": [xk + 10, 5, wk - 20, 42], "field": "CodBarra",
         "symbology": "code128c"},
        box(xk, 52, wk, 30), label(xk + 2, 53, wk - 4, 7, "CHAVE DE ACESSO"),
        {"type": "label", "name": "chave", "rect": [xk + 2, 62, wk - 4, 14], "text": "",
         "beforePrint": "grupos4:CodBarra", "align": "center", "font": {"size": 7, "bold": True}},
        box(xk, 82, wk, 48),
        {"type": "memo", "name": "consulta", "rect": [xk + 4, 86, wk - 8, 40], "align": "center",
         "text": "Consulta de autenticidade no portal nacional da NF-e www.nfe.fazenda.gov.br/portal "
                 "ou no site da Sefaz Autorizadora", "stretch": False, "font": {"size": 7}},
        field(0, 132, W, 12, "FraseHomologacao", size=9, bold=True, align="center"),
        field(0, 144, W, 12, "FraseContingencia", size=6, align="center"),
        {"type": "field", "name": "tarja", "rect": [0, 40, W, 60], "field": "TarjaCancelada", "align": "center",
         "color": "#cc0000", "font": {"size": 48, "bold": True}},
    ]
    emitente = band("pageHeader", "emitente", 158, cab)
    contingencia = band("pageHeader", "contingencia", 52, [
        box(xk, 0, wk, 48),
        {"type": "barcode", "name": "codbarradados", "rect": [xk + 10, 3, wk - 20, 34], "field": "CodBarraDadosNFe",
         "symbology": "code128c"},
        label(xk + 2, 38, 60, 8, "DADOS DA NF-e"),
        {"type": "label", "name": "chavedados", "rect": [xk + 60, 38, wk - 64, 9], "text": "",
         "beforePrint": "grupos4:CodBarraDadosNFe", "font": {"size": 6}},
    ], before="seCampo:CodBarraDadosNFe")
    natureza = band("pageHeader", "natureza", H * 2 + 2, [
        *cell(0, 0, xk, H, "NATUREZA DA OPERAÇÃO", "NatOper"),
        box(xk, 0, wk, H), label(xk + 2, 1, wk - 4, 7, "PROTOCOLO DE AUTORIZAÇÃO DE USO"),
        field(xk + 2, 8, wk / 2, 13, "nProt", size=7),
        {"type": "label", "name": "dhrecbto", "rect": [xk + wk / 2, 8, wk / 2 - 4, 13], "text": "",
         "beforePrint": "dataHoraXml:dhRecbto", "font": {"size": 7}},
        *row(H, H, W, [(1, "INSCRIÇÃO ESTADUAL", "EmitIE"), (1, "INSC. ESTADUAL DO SUBST. TRIB.", "EmitIEST"),
                       (1, "CNPJ / CPF", "EmitCNPJ", "left", "cnpjCpf")]),
    ])
    epec = band("pageHeader", "epec", H + 2, [
        *cell(0, 0, W, H, "PROTOCOLO DO EPEC", "nProtEpec"),
    ], before="seCampo:nProtEpec")

    dest = band("detail", "destinatario", 10 + H * 3 + 2, [
        label(0, 0, W, 9, "DESTINATÁRIO / REMETENTE", size=6, bold=True),
        *[dict(e, rect=[e["rect"][0], e["rect"][1] + 10, e["rect"][2], e["rect"][3]]) for e in
          row(0, H, W, [(5, "NOME / RAZÃO SOCIAL", "DestNome"), (2, "CNPJ / CPF", "DestCNPJ", "left", "cnpjCpf"),
                        (1.3, "DATA DA EMISSÃO", "DtEmissao")])
          + row(H, H, W, [(4, "ENDEREÇO", "DestEnd"), (2, "BAIRRO / DISTRITO", "DestBairro"),
                          (1.3, "CEP", "DestCep", "left", "cep"), (1.3, "DATA DA SAÍDA/ENTRADA", "DtSaida")])
          + row(2 * H, H, W, [(3, "MUNICÍPIO", "DestMun"), (1.2, "FONE / FAX", "DestFoneFax", "left", "fone"),
                              (0.5, "UF", "DestUF"),
                              (1.6, "INSCRIÇÃO ESTADUAL", "DestIE"), (1.3, "HORA DA SAÍDA", "hSaida")])],
    ])
    fatura = {"type": "subDetail", "name": "fatura", "dataSource": "DadosFatura", "bands": [
        band("detail", "fat", 10 + H + 2, [
            label(0, 0, W, 9, "FATURA", size=6, bold=True),
            *[dict(e, rect=[e["rect"][0], e["rect"][1] + 10, e["rect"][2], e["rect"][3]]) for e in
              row(0, H, W, [(1, "NÚMERO", "NumeroFatura"), (1, "VALOR ORIGINAL", "valorOriginalFatura", "right"),
                            (1, "VALOR DO DESCONTO", "ValorDesconto", "right"),
                            (1, "VALOR LÍQUIDO", "ValorLiquido", "right")], src="DadosFatura")]]),
    ]}
    cobranca = {"type": "subDetail", "name": "duplicatas", "dataSource": "DadosCobranca", "bands": [
        band("header", "cabdup", 20, [
            label(0, 0, W, 9, "DUPLICATAS", size=6, bold=True),
            label(0, 10, 120, 9, "NÚMERO", size=6), label(120, 10, 100, 9, "VENCIMENTO", size=6),
            label(220, 10, 100, 9, "VALOR", size=6, align="right")]),
        band("detail", "dup", 11, [
            field(0, 0, 120, 10, "NumDuplicata", size=7), field(120, 0, 100, 10, "DtVencimento", size=7),
            field(220, 0, 100, 10, "ValorDuplicata", size=7, align="right")], before="seCampo:NumDuplicata"),
    ]}
    impostos = band("header", "impostos", 10 + H * 2 + 2, [
        label(0, 0, W, 9, "CÁLCULO DO IMPOSTO", size=6, bold=True),
        *[dict(e, rect=[e["rect"][0], e["rect"][1] + 10, e["rect"][2], e["rect"][3]]) for e in
          row(0, H, W, [(1, "BASE DE CÁLC. DO ICMS", "BaseCalcIcms", "right"), (1, "VALOR DO ICMS", "ValorIcms", "right"),
                        (1, "BASE DE CÁLC. ICMS S.T.", "BaseCalcIcmsSubs", "right"),
                        (1, "VALOR DO ICMS SUBST.", "ValorIcmsSubs", "right"), (1, "V. FCP", "ValorFCP", "right"),
                        (1, "V. TOTAL PRODUTOS", "ValorTotProd", "right")])
          + row(H, H, W, [(1, "VALOR DO FRETE", "ValorFrete", "right"), (1, "VALOR DO SEGURO", "ValorSeguro", "right"),
                          (1, "DESCONTO", "Desconto", "right"), (1, "OUTRAS DESPESAS", "OutrasDesp", "right"),
                          (1, "VALOR TOTAL IPI", "ValorIPI", "right"),
                          (1, "V. IPI DEVOLVIDO", "ValorIPIDevol", "right"),
                          (1, "V. TOTAL DA NOTA", "ValorTotNota", "right")])],
    ])
    transp = band("header", "transportador", 10 + H * 3 + 2, [
        label(0, 0, W, 9, "TRANSPORTADOR / VOLUMES TRANSPORTADOS", size=6, bold=True),
        *[dict(e, rect=[e["rect"][0], e["rect"][1] + 10, e["rect"][2], e["rect"][3]]) for e in
          row(0, H, W, [(4, "NOME / RAZÃO SOCIAL", "TraNome"), (2, "FRETE", "TraDescMod"), (1.2, "CÓDIGO ANTT", "VeiCodigoANTT"),
                        (1.2, "PLACA DO VEÍCULO", "VeiPlaca"), (0.5, "UF", "VeiUF"),
                        (2, "CNPJ / CPF", "TraCNPJ", "left", "cnpjCpf")])
          + row(H, H, W, [(4, "ENDEREÇO", "TraEnd"), (3, "MUNICÍPIO", "TraMun"), (0.5, "UF", "TraUF"),
                          (2, "INSCRIÇÃO ESTADUAL", "TraIE")])
          + row(2 * H, H, W, [(1, "QUANTIDADE", "VolQuantidade"), (1, "ESPÉCIE", "VolEspecie"), (1, "MARCA", "VolMarca"),
                              (1, "NUMERAÇÃO", "VolNumeracao"), (1, "PESO BRUTO", "VolPesoBruto", "right"),
                              (1, "PESO LÍQUIDO", "VolPesoLiquido", "right")])],
    ])
    cols = [(0.9, "CÓDIGO", "ItemCodigo", "left"), (3.2, "DESCRIÇÃO DO PRODUTO / SERVIÇO", "ItemDescricao", "left"),
            (0.7, "NCM/SH", "ItemNCM", "left"), (0.45, "CST", "ItemCST", "left"), (0.45, "CFOP", "ItemCFOP", "left"),
            (0.4, "UN", "ItemUnidade", "left"), (0.8, "QUANT.", "ItemQuantidade", "right"),
            (0.8, "VALOR UNIT.", "ItemVUnit", "right"), (0.8, "VALOR TOTAL", "ItemVTotal", "right"),
            (0.8, "B.CÁLC. ICMS", "ItemBCalcIcms", "right"), (0.7, "VALOR ICMS", "ItemVIcms", "right"),
            (0.6, "VALOR IPI", "ItemVIPI", "right"), (0.5, "ALÍQ. ICMS", "ItemAliqIcms", "right"),
            (0.5, "ALÍQ. IPI", "ItemAliqIPI", "right")]
    total = sum(c[0] for c in cols)
    xs, x = [], 0
    for i, c in enumerate(cols):
        w = W - x if i == len(cols) - 1 else round(W * c[0] / total, 1)
        xs.append((x, w))
        x += w
    # The tax situation column: the origin digit and the CST ("000"), or the
    # CSOSN ("0102") under its own heading for a Simples Nacional issuer.
    def cabecalho(x, w, c):
        e = label(x + 1, 12, w - 2, 10, c[1], size=4.5, align="center")
        if c[2] == "ItemCST":
            e.update(text="", beforePrint="cstOuCsosn:EmitCRT")
        return e

    def valor_item(x, w, c):
        e = {"type": "memo" if c[2] == "ItemDescricao" else "field", "name": nome("i"), "rect": [x + 1, 1, w - 2, 9],
             "field": c[2], "font": {"size": 5.5}, **({"align": c[3]} if c[3] != "left" else {}),
             **({"text": "", "stretch": True} if c[2] == "ItemDescricao" else {})}
        if c[2] == "ItemCST":
            e = {"type": "label", "name": e["name"], "rect": e["rect"], "text": "", "font": e["font"],
                 "beforePrint": "juntar:ItemORIG;ItemCST"}
        return e

    cabitens = band("header", "cabitens", 24, [label(0, 0, W, 9, "DADOS DOS PRODUTOS / SERVIÇOS", size=6, bold=True)]
                    + [e for (x, w), c in zip(xs, cols) for e in (box(x, 10, w, 14), cabecalho(x, w, c))], every=True)
    item = band("detail", "item", 11, [valor_item(x, w, c) for (x, w), c in zip(xs, cols)]
                + [{"type": "line", "name": "lnitem", "rect": [0, 10.5, W, 0], "penWidth": 0.3}])
    issqn = band("footer", "issqn", 10 + H + 2, [
        label(0, 0, W, 9, "CÁLCULO DO ISSQN", size=6, bold=True),
        *[dict(e, rect=[e["rect"][0], e["rect"][1] + 10, e["rect"][2], e["rect"][3]]) for e in
          row(0, H, W, [(1, "INSCRIÇÃO MUNICIPAL", "EmitIM"), (1, "VALOR TOTAL DOS SERVIÇOS", "ValorTotServ", "right"),
                        (1, "BASE DE CÁLCULO DO ISSQN", "BaseCalcISSQN", "right"),
                        (1, "VALOR DO ISSQN", "ValorTotISSQN", "right")], src="Dados")],
    ], before="seCampo:EmitIM")
    adicionais = band("footer", "adicionais", 110, [
        label(0, 0, W, 9, "DADOS ADICIONAIS", size=6, bold=True),
        box(0, 10, W * 0.65, 98), label(2, 11, 200, 7, "INFORMAÇÕES COMPLEMENTARES"),
        {"type": "memo", "name": "obs", "rect": [2, 19, W * 0.65 - 4, 88], "field": "ObsContribuinte",
         "dataSource": "Dados", "text": "", "stretch": False, "font": {"family": "DejaVu Sans Mono", "size": 6}},
        box(W * 0.65, 10, W * 0.35, 98), label(W * 0.65 + 2, 11, 200, 7, "RESERVADO AO FISCO"),
    ])
    continuacao = band("footer", "continuacao", 14, [
        {"type": "memo", "name": "continua", "rect": [0, 2, W, 10], "field": "ContinuaObsContribuinte",
         "dataSource": "Dados", "text": "", "stretch": True, "font": {"family": "DejaVu Sans Mono", "size": 6}},
    ], before="seCampo:ContinuaObsContribuinte")
    itens = {"type": "subDetail", "name": "itens", "dataSource": "DadosItens", "printIfEmpty": True,
             "bands": ([] if simplificado else [impostos, transp]) + [cabitens, item] +
                      ([] if simplificado else [issqn]) + [adicionais, continuacao]}
    for b in (issqn, adicionais, continuacao):
        for e in b["elements"]:
            if e.get("field") and "dataSource" not in e:
                e["dataSource"] = "Dados"
    for b in (impostos, transp):
        for e in b["elements"]:
            if e.get("field"):
                e["dataSource"] = "Dados"
    return {
        "name": "danfe_simplificado" if simplificado else f"danfe_{orientation}",
        "page": {"paper": "A4", "orientation": orientation, "margins": [7, 7, 7, 7], "pagesPerRecord": True},
        "font": {"family": "DejaVu Sans", "size": 7},
        "dataSource": "Dados",
        "bands": [canhoto, emitente, contingencia, natureza, epec,
                  {"type": "detail", "name": "corpo", "height": 0, "elements": []}] +
                 ([] if simplificado else [dest]) + [fatura, cobranca, itens],
    }


def evento(titulo, linhas, texto_campo, texto_titulo, rodape):
    n[0] = 0
    W = 740
    els = [label(0, 0, W, 18, titulo, size=12, bold=True, align="center"), box(0, 22, W, 30),
           label(2, 23, 200, 7, "CHAVE DE ACESSO DA NF-e"),
           {"type": "label", "name": "chave", "rect": [2, 31, W - 4, 18], "text": "",
            "beforePrint": "grupos4:" + linhas[0][1], "font": {"size": 10, "bold": True}}]
    y = 54
    for caption, f, *regra in linhas[1:]:
        els += cell(0, y, W, 22, caption, f, rule=regra[0] if regra else None)
        y += 22
    els += [label(0, y + 4, W, 9, texto_titulo, size=6, bold=True), box(0, y + 14, W, 140),
            {"type": "memo", "name": "texto", "rect": [4, y + 18, W - 8, 132], "field": texto_campo, "text": "",
             "font": {"size": 8}, "stretch": True}]
    if rodape:
        els.append({"type": "memo", "name": "condicao", "rect": [0, y + 160, W, 60], "text": rodape,
                    "wordWrap": True, "stretch": True, "font": {"size": 7}})
    return {"name": "evento", "page": {"paper": "A4", "orientation": "portrait", "margins": [10, 10, 10, 10]},
            "font": {"family": "DejaVu Sans", "size": 8}, "dataSource": "Dados",
            "bands": [band("detail", "evento", y + 230, els)]}


def gravar(caminho, layout):
    with open(caminho, "w", encoding="utf-8") as f:
        json.dump(layout, f, ensure_ascii=False, indent=1)
        f.write("\n")


gravar("Danfe/retrato.rtm", danfe(740, "portrait"))
gravar("Danfe/paisagem.rtm", danfe(1070, "landscape"))
gravar("Danfe/simplificado.rtm", danfe(740, "portrait", simplificado=True))
gravar("Danfe/RetratoCanc.rtm", evento(
    "CANCELAMENTO DE NF-e",
    [("", "ChaveNFe"), ("ID DO EVENTO", "ChaveCancelamento"), ("ÓRGÃO", "CodOrgao"),
     ("DATA E HORA DO PEDIDO", "DataHoraPedido"), ("SEQUÊNCIA DO EVENTO", "NumSeqEvento"),
     ("PROTOCOLO DE AUTORIZAÇÃO DA NF-e", "NumProtAutorizacaoNFe"), ("TIPO DO EVENTO", "TipoEvento"),
     ("SITUAÇÃO", "Motivo"), ("DATA E HORA DO REGISTRO", "DataHoraRegistro"),
     ("PROTOCOLO DO CANCELAMENTO", "NumProtCancelamento")],
    "Justificativa", "JUSTIFICATIVA", None))
gravar("cce/ModeloCCe.rtm", evento(
    "CARTA DE CORREÇÃO ELETRÔNICA",
    [("", "chNFe"), ("CNPJ / CPF DO EMITENTE", "CNPJ", "cnpjCpf"),
     ("CNPJ / CPF DO DESTINATÁRIO", "CPFCNPJDest", "cnpjCpf"),
     ("ÓRGÃO", "cOrgao"), ("SEQUÊNCIA DO EVENTO", "nSeqEvento"), ("PROTOCOLO", "nProt"),
     ("DATA E HORA DO REGISTRO", "dhRegEvento")],
    "xCorrecao", "CORREÇÃO",
    "A Carta de Correção é disciplinada pelo § 1º-A do art. 7º do Convênio S/N, de 15 de dezembro de 1970, e pode "
    "ser utilizada para regularização de erro ocorrido na emissão de documento fiscal, desde que o erro não esteja "
    "relacionado com: I - as variáveis que determinam o valor do imposto tais como: base de cálculo, alíquota, "
    "diferença de preço, quantidade, valor da operação ou da prestação; II - a correção de dados cadastrais que "
    "implique mudança do remetente ou do destinatário; III - a data de emissão ou de saída."))

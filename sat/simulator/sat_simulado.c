/* The simulated SAT device the program ships for its demo and for a shop
 * without a device yet: a shared library exporting the sixteen functions of
 * the maker's published manual, answering in the manual's published form
 * (session|code|...|message|...). Like a device, it checks the session and the
 * activation code ("12345678" until it is changed), and checks a sale's XML
 * against the element order of the CF-e layout (ide, emit, dest, entrega, det,
 * total, pgto, infAdic, and the issuer's fields of ide); it answers a good sale
 * with an authorised CF-e whose key carries a right check digit, and keeps
 * nothing once unloaded: a coupon it authorises has no fiscal value.
 * sat_simulado_ajustar sets its activation code, a delay, a hold (every call
 * waits until it is released), malformed or forced answers, or makes it
 * forget the sales it answered ("esquecer");
 * sat_simulado_chamadas lists what it was given, sat_simulado_retidas how
 * many calls a hold has kept waiting, sat_simulado_vendas how many sales it
 * answered. ConsultarNumeroSessao answers a session of one of its last sales
 * with that sale's answer, any other with 11003 (no such session). With
 * SAT_SIMULADO_DIARIO naming a file in the environment, it keeps a journal
 * there as a device keeps its memory: one line per CF-e it authorised,
 * "emitido <key> <number> <session> <order>", the order being the number
 * after the "P" that opens the sale's infCpl (0 without one). Built with
 * SAT_SIMULADO_SEM_CANCELAR it lacks CancelarUltimaVenda, a library the
 * program refuses. */
#define _GNU_SOURCE
#include <pthread.h>
#include <stdarg.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>

#define EXPORT __attribute__((visibility("default")))

static pthread_mutex_t trava = PTHREAD_MUTEX_INITIALIZER;
static pthread_cond_t solta = PTHREAD_COND_INITIALIZER;
static char codigo[64] = "12345678";
static int atraso_ms = 0;
/* Set: every call waits until it is cleared, as a device busy for as long as
 * its caller cares to wait; the number of calls waiting so far is kept. */
static int retida = 0;
static int retidas = 0;
static char campo7[16] = "";  /* "", "vazio", "lixo", "naocfe" */
static int quebras = 0;       /* CR LF inside answers */
/* The next answer, whatever the call: "{s}" becomes the session sent, "{o}"
 * another session. Used once, then forgotten. */
static char forcada[4096] = "";
static char *chamadas = NULL;
static char *resposta = NULL;
/* The answers of the last sales (authorised or refused), by session, for
 * ConsultarNumeroSessao. */
#define VENDAS_GUARDADAS 8
static int vendas_sessao[VENDAS_GUARDADAS];
static char *vendas_resposta[VENDAS_GUARDADAS];
static int vendas_proxima = 0;
static int vendas_total = 0;

/* What the library holds goes with it when the program unloads it, as a
 * device library's own memory would. */
__attribute__((destructor)) static void descarregar(void) {
  free(chamadas);
  chamadas = NULL;
  free(resposta);
  resposta = NULL;
  for (int i = 0; i < VENDAS_GUARDADAS; ++i) {
    free(vendas_resposta[i]);
    vendas_resposta[i] = NULL;
  }
}

static void guardar_venda(int sessao, const char *texto) {
  pthread_mutex_lock(&trava);
  free(vendas_resposta[vendas_proxima]);
  vendas_sessao[vendas_proxima] = sessao;
  vendas_resposta[vendas_proxima] = strdup(texto);
  vendas_proxima = (vendas_proxima + 1) % VENDAS_GUARDADAS;
  ++vendas_total;
  pthread_mutex_unlock(&trava);
}

/* A copy of the answer the sale of that session got, or NULL. */
static char *venda_guardada(int sessao) {
  char *texto = NULL;
  pthread_mutex_lock(&trava);
  for (int i = 0; i < VENDAS_GUARDADAS; ++i) {
    if (vendas_resposta[i] && vendas_sessao[i] == sessao) texto = strdup(vendas_resposta[i]);
  }
  pthread_mutex_unlock(&trava);
  return texto;
}

EXPORT void sat_simulado_ajustar(const char *chave, const char *valor) {
  pthread_mutex_lock(&trava);
  if (strcmp(chave, "codigo") == 0) snprintf(codigo, sizeof codigo, "%s", valor);
  else if (strcmp(chave, "atraso_ms") == 0) atraso_ms = atoi(valor);
  else if (strcmp(chave, "reter") == 0) {
    retida = atoi(valor);
    if (!retida) pthread_cond_broadcast(&solta);
  }
  else if (strcmp(chave, "campo7") == 0) snprintf(campo7, sizeof campo7, "%s", valor);
  else if (strcmp(chave, "quebras") == 0) quebras = atoi(valor);
  else if (strcmp(chave, "forcar") == 0) snprintf(forcada, sizeof forcada, "%s", valor);
  else if (strcmp(chave, "esquecer") == 0) {
    /* The device has no answer of any earlier session: a sale that never
     * reached it. */
    for (int i = 0; i < VENDAS_GUARDADAS; ++i) {
      free(vendas_resposta[i]);
      vendas_resposta[i] = NULL;
    }
  }
  else if (strcmp(chave, "limpar") == 0) {
    free(chamadas);
    chamadas = NULL;
    forcada[0] = '\0';
    for (int i = 0; i < VENDAS_GUARDADAS; ++i) {
      free(vendas_resposta[i]);
      vendas_resposta[i] = NULL;
    }
    vendas_total = 0;
  }
  pthread_mutex_unlock(&trava);
}

/* Every call so far, one line each: name|argument|argument... */
EXPORT const char *sat_simulado_chamadas(void) { return chamadas ? chamadas : ""; }

/* How many sales the device has answered (authorised or refused) since it
 * was loaded or cleared: a test waits on it for a sale the device finishes
 * after its caller gave up. */
EXPORT int sat_simulado_vendas(void) {
  pthread_mutex_lock(&trava);
  int n = vendas_total;
  pthread_mutex_unlock(&trava);
  return n;
}

/* How many calls have waited while the device was held. */
EXPORT int sat_simulado_retidas(void) {
  pthread_mutex_lock(&trava);
  int n = retidas;
  pthread_mutex_unlock(&trava);
  return n;
}

static void registrar(const char *nome, const char *formato, ...) __attribute__((format(printf, 2, 3)));
/* A new text of a format, or NULL. */
static char *formatar(const char *formato, va_list args) {
  char *texto = NULL;
  return vasprintf(&texto, formato, args) < 0 ? NULL : texto;
}

static void registrar(const char *nome, const char *formato, ...) {
  va_list args;
  va_start(args, formato);
  char *linha = formatar(formato, args);
  va_end(args);
  pthread_mutex_lock(&trava);
  size_t atual = chamadas ? strlen(chamadas) : 0;
  size_t novo = atual + strlen(nome) + 1 + (linha ? strlen(linha) : 0) + 2;
  chamadas = realloc(chamadas, novo);
  if (atual == 0) chamadas[0] = '\0';
  strcat(chamadas, nome);
  strcat(chamadas, "|");
  if (linha) strcat(chamadas, linha);
  strcat(chamadas, "\n");
  pthread_mutex_unlock(&trava);
  free(linha);
}

static void esperar(void) {
  int ms;
  pthread_mutex_lock(&trava);
  if (retida) {
    ++retidas;
    while (retida) pthread_cond_wait(&solta, &trava);
  }
  ms = atraso_ms;
  pthread_mutex_unlock(&trava);
  if (ms > 0) {
    struct timespec t = {ms / 1000, (long)(ms % 1000) * 1000000L};
    nanosleep(&t, NULL);
  }
}

/* The answer stays the library's until the next call, as the manual says. */
static const char *responder(const char *formato, ...) __attribute__((format(printf, 1, 2)));
static const char *responder(const char *formato, ...) {
  va_list args;
  va_start(args, formato);
  char *texto = formatar(formato, args);
  va_end(args);
  pthread_mutex_lock(&trava);
  free(resposta);
  resposta = texto;
  pthread_mutex_unlock(&trava);
  return resposta;
}

static int sessao_valida(int sessao) { return sessao >= 1 && sessao <= 999999; }

static int codigo_certo(const char *dado) {
  int certo;
  pthread_mutex_lock(&trava);
  certo = dado != NULL && strcmp(dado, codigo) == 0;
  pthread_mutex_unlock(&trava);
  return certo;
}

/* The forced answer, when a test set one. */
static const char *resposta_forcada(int sessao) {
  char texto[8192] = "";
  pthread_mutex_lock(&trava);
  int tem = forcada[0] != '\0';
  size_t n = 0;
  for (const char *p = forcada; *p && n + 16 < sizeof texto; ++p) {
    if (p[0] == '{' && (p[1] == 's' || p[1] == 'o') && p[2] == '}') {
      n += (size_t)snprintf(texto + n, sizeof texto - n, "%d", p[1] == 's' ? sessao : sessao % 999999 + 1);
      p += 2;
    } else {
      texto[n++] = *p;
      texto[n] = '\0';
    }
  }
  forcada[0] = '\0';
  pthread_mutex_unlock(&trava);
  return tem ? responder("%s", texto) : NULL;
}

/* The common refusals: a bad session or a wrong activation code; or the
 * answer a test forced. */
static const char *recusa(int sessao, const char *codigo_dado, int grupo) {
  const char *forcada_ = resposta_forcada(sessao);
  if (forcada_) return forcada_;
  if (!sessao_valida(sessao)) return responder("%d|%02d098|Número de sessão inválido||", sessao, grupo);
  if (codigo_dado != NULL && !codigo_certo(codigo_dado)) {
    return responder("%d|%02d001|Código de ativação inválido||", sessao, grupo);
  }
  return NULL;
}

static const char alfabeto[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

static char *base64(const char *dados) {
  size_t n = strlen(dados);
  char *saida = malloc(4 * ((n + 2) / 3) + 1);
  size_t j = 0;
  for (size_t i = 0; i < n; i += 3) {
    unsigned v = (unsigned char)dados[i] << 16;
    if (i + 1 < n) v |= (unsigned char)dados[i + 1] << 8;
    if (i + 2 < n) v |= (unsigned char)dados[i + 2];
    saida[j++] = alfabeto[(v >> 18) & 63];
    saida[j++] = alfabeto[(v >> 12) & 63];
    saida[j++] = i + 1 < n ? alfabeto[(v >> 6) & 63] : '=';
    saida[j++] = i + 2 < n ? alfabeto[v & 63] : '=';
  }
  saida[j] = '\0';
  return saida;
}

/* The CF-e key for a session: state 35, 2412, issuer, model 59, device serial,
 * coupon number (the session), code, and its modulo-11 check digit. */
static void chave_para(int sessao, char chave[45]) {
  snprintf(chave, 45, "%s%06d123456", "3524121111111111111159900004019", sessao % 1000000);
  int soma = 0, peso = 2;
  for (int i = 42; i >= 0; --i) {
    soma += (chave[i] - '0') * peso;
    peso = peso == 9 ? 2 : peso + 1;
  }
  int resto = soma % 11;
  chave[43] = (char)('0' + (resto < 2 ? 0 : 11 - resto));
  chave[44] = '\0';
}

/* The order a sale's infCpl names ("P123 ..."), or 0. */
static long long pedido_da_venda(const char *xml) {
  const char *adic = strstr(xml, "<infCpl>P");
  return adic ? strtoll(adic + strlen("<infCpl>P"), NULL, 10) : 0;
}

/* A line of the device's journal, when it keeps one. */
static void anotar(const char *chave, int sessao, const char *xml) {
  const char *diario = getenv("SAT_SIMULADO_DIARIO");
  if (diario == NULL || diario[0] == '\0') return;
  pthread_mutex_lock(&trava);
  FILE *f = fopen(diario, "a");
  if (f) {
    fprintf(f, "emitido %s %d %d %lld\n", chave, sessao % 1000000, sessao, pedido_da_venda(xml));
    fclose(f);
  }
  pthread_mutex_unlock(&trava);
}

/* Where each element of the sale must stand, in layout order. */
static const char *const ordem_cfe[] = {"<CFe>", "<infCFe", "<ide>", "<CNPJ>", "<signAC>", "<numeroCaixa>",
                                        "</ide>", "<emit>", "</emit>", "<dest", "<det ", "<prod>", "<imposto>",
                                        "</det>", "<total", "<pgto>", "<MP>", "</pgto>", "</infCFe>", "</CFe>"};

static int venda_em_ordem(const char *xml) {
  const char *em = xml;
  for (size_t i = 0; i < sizeof ordem_cfe / sizeof ordem_cfe[0]; ++i) {
    const char *achado = strstr(em, ordem_cfe[i]);
    if (achado == NULL) return 0;
    em = achado;
  }
  /* entrega between dest and det, infAdic between pgto and the end. */
  const char *entrega = strstr(xml, "<entrega>");
  if (entrega && (entrega < strstr(xml, "<dest") || entrega > strstr(xml, "<det "))) return 0;
  const char *adic = strstr(xml, "<infAdic>");
  if (adic && adic < strstr(xml, "</pgto>")) return 0;
  return 1;
}

EXPORT const char *AtivarSAT(int sessao, int subComando, const char *cod, const char *cnpj, int cUF) {
  registrar("AtivarSAT", "%d|%d|%s|%s|%d", sessao, subComando, cod, cnpj, cUF);
  esperar();
  const char *r = recusa(sessao, cod, 4);
  return r ? r : responder("%d|04000|SAT ativado com sucesso||", sessao);
}

#define SIMPLES(nome, grupo, texto)                               \
  EXPORT const char *nome(int sessao, const char *cod) {          \
    registrar(#nome, "%d|%s", sessao, cod);                       \
    esperar();                                                    \
    const char *r = recusa(sessao, cod, grupo);                   \
    return r ? r : responder("%d|%02d000|" texto "||", sessao, grupo); \
  }

SIMPLES(BloquearSAT, 16, "Equipamento SAT bloqueado com sucesso.")
SIMPLES(DesbloquearSAT, 17, "Equipamento SAT desbloqueado com sucesso.")
SIMPLES(AtualizarSoftwareSAT, 14, "Software atualizado com sucesso.")
SIMPLES(ConsultarUltimaSessaoFiscal, 19, "Consulta realizada.")

EXPORT const char *ConsultarStatusOperacional(int sessao, const char *cod) {
  registrar("ConsultarStatusOperacional", "%d|%s", sessao, cod);
  esperar();
  const char *r = recusa(sessao, cod, 10);
  return r ? r : responder("%d|10000|Resposta com Sucesso.|||900004019|DHCP|10.0.0.5||||||", sessao);
}

EXPORT const char *ConsultarSAT(int sessao) {
  registrar("ConsultarSAT", "%d", sessao);
  esperar();
  const char *r = recusa(sessao, NULL, 8);
  return r ? r : responder("%d|08000|SAT em operação||", sessao);
}

EXPORT const char *ExtrairLogs(int sessao, const char *cod) {
  registrar("ExtrairLogs", "%d|%s", sessao, cod);
  esperar();
  const char *r = recusa(sessao, cod, 15);
  if (r) return r;
  char *log = base64("20241205120000|SAT|info|ligado\n20241205120001|SAT|info|em operação\n");
  r = responder("%d|15000|Transferência completa|||%s", sessao, log);
  free(log);
  return r;
}

EXPORT const char *ConsultarNumeroSessao(int sessao, const char *cod, int consultada) {
  registrar("ConsultarNumeroSessao", "%d|%s|%d", sessao, cod, consultada);
  esperar();
  const char *r = recusa(sessao, cod, 11);
  if (r) return r;
  char *venda = venda_guardada(consultada);
  if (venda) {
    r = responder("%s", venda);
    free(venda);
    return r;
  }
  /* No call of that session: the device says so, under the query's own. */
  return quebras ? responder("%d|11003|Sessão\r\n não existe||", sessao)
                 : responder("%d|11003|Sessão não existe||", sessao);
}

EXPORT const char *ConfigurarInterfaceDeRede(int sessao, const char *cod, const char *xml) {
  registrar("ConfigurarInterfaceDeRede", "%d|%s|%s", sessao, cod, xml);
  esperar();
  const char *r = recusa(sessao, cod, 12);
  if (r) return r;
  if (xml == NULL || strncmp(xml, "<?xml", 5) != 0 || strstr(xml, "<config>") == NULL) {
    return responder("%d|12003|Erro na formatação do XML||", sessao);
  }
  return responder("%d|12000|Rede Configurada com Sucesso||", sessao);
}

EXPORT const char *TrocarCodigoDeAtivacao(int sessao, const char *cod, int opcao, const char *novo,
                                          const char *confirmacao) {
  registrar("TrocarCodigoDeAtivacao", "%d|%s|%d|%s|%s", sessao, cod, opcao, novo, confirmacao);
  esperar();
  const char *r = recusa(sessao, cod, 18);
  if (r) return r;
  if (strcmp(novo, confirmacao) != 0) return responder("%d|18003|Confirmação do código diferente||", sessao);
  return responder("%d|18000|Código de ativação alterado com sucesso.||", sessao);
}

EXPORT const char *ComunicarCertificadoICPBRASIL(int sessao, const char *cod, const char *certificado) {
  registrar("ComunicarCertificadoICPBRASIL", "%d|%s|%s", sessao, cod, certificado);
  esperar();
  const char *r = recusa(sessao, cod, 5);
  return r ? r : responder("%d|05000|Certificado transmitido com sucesso||", sessao);
}

EXPORT const char *AssociarAssinatura(int sessao, const char *cod, const char *cnpjs, const char *assinatura) {
  registrar("AssociarAssinatura", "%d|%s|%s|%s", sessao, cod, cnpjs, assinatura);
  esperar();
  const char *r = recusa(sessao, cod, 13);
  if (r) return r;
  if (strlen(cnpjs) != 28 || assinatura == NULL || assinatura[0] == '\0') {
    return responder("%d|13002|Erro de validação do conteúdo.||", sessao);
  }
  return responder("%d|13000|Assinatura do AC Registrada||", sessao);
}

#ifndef SAT_SIMULADO_SEM_CANCELAR
EXPORT const char *CancelarUltimaVenda(int sessao, const char *cod, const char *chave, const char *xml) {
  registrar("CancelarUltimaVenda", "%d|%s|%s|%s", sessao, cod, chave, xml);
  return responder("%d|07007|Função não usada pelos testes||", sessao);
}
#endif

EXPORT const char *TesteFimAFim(int sessao, const char *cod, const char *xml) {
  registrar("TesteFimAFim", "%d|%s|%s", sessao, cod, xml);
  esperar();
  const char *r = recusa(sessao, cod, 9);
  if (r) return r;
  if (!venda_em_ordem(xml)) return responder("%d|09098|Erro de validação do conteúdo||", sessao);
  return responder("%d|09000|Emitido com sucesso em modo de teste||", sessao);
}

EXPORT const char *EnviarDadosVenda(int sessao, const char *cod, const char *xml) {
  registrar("EnviarDadosVenda", "%d|%s|%s", sessao, cod, xml);
  esperar();
  const char *r = recusa(sessao, cod, 6);
  if (!r && !venda_em_ordem(xml)) r = responder("%d|06098|1999|Rejeição: Erro de validação do conteúdo||||", sessao);
  if (r) {
    guardar_venda(sessao, r);
    return r;
  }
  char chave[45];
  chave_para(sessao, chave);
  char cupom[1024];
  snprintf(cupom, sizeof cupom,
           "<?xml version=\"1.0\" encoding=\"UTF-8\"?><CFe><infCFe Id=\"CFe%s\" versao=\"0.07\" "
           "versaoDadosEnt=\"0.07\" versaoSB=\"010000\"><ide><cUF>35</cUF><nCFe>%06d</nCFe></ide><emit>"
           "<CNPJ>11111111111111</CNPJ><xNome>Loja de Teste</xNome></emit><total><vCFe>10.00</vCFe></total>"
           "</infCFe></CFe>",
           chave, sessao % 1000000);
  char modo[16];
  pthread_mutex_lock(&trava);
  snprintf(modo, sizeof modo, "%s", campo7);
  int crlf = quebras;
  pthread_mutex_unlock(&trava);
  char *b64 = NULL;
  if (strcmp(modo, "vazio") == 0) b64 = strdup("");
  else if (strcmp(modo, "lixo") == 0) b64 = strdup("%%%nao-e-base64%%%");
  else if (strcmp(modo, "naocfe") == 0) b64 = base64("<x>sem cupom</x>");
  else b64 = base64(cupom);
  if (crlf && strlen(b64) > 10) {
    char *com = malloc(strlen(b64) + 3);
    memcpy(com, b64, 10);
    memcpy(com + 10, "\r\n", 2);
    strcpy(com + 12, b64 + 10);
    free(b64);
    b64 = com;
  }
  r = responder("%d|06000|0000|Emitido com sucesso + conteúdo notas.|||%s|20241205120000|CFe%s|10.00||QRCODE", sessao,
                b64, chave);
  free(b64);
  guardar_venda(sessao, r);
  anotar(chave, sessao, xml);
  return r;
}

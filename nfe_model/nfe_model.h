#pragma once
// The NF-e document model as the rest of the program uses it: the data-set
// component that types an NF-e and writes its infNFe XML, the versions and UF
// codes, access keys, date texts, code checks, XML escaping and the exception
// family every failure of the model belongs to; the readers of answers and
// message logs, the message templates, the recipient XML builders and the
// DANFE, e-mail and certificate settings objects the NF-e services call. The
// record sets, the schema packages and the business rules stay inside the
// model, behind the component.
#include "nfe_model/access_key.h"
#include "nfe_model/cancel_recipient.h"
#include "nfe_model/code_checks.h"
#include "nfe_model/converters/block_converter.h"
#include "nfe_model/converters/converter_front.h"
#include "nfe_model/converters/rec_converter.h"
#include "nfe_model/converters/tx2_converter.h"
#include "nfe_model/datasets/dictionary_file.h"
#include "nfe_model/datasets/nfe_datasets.h"
#include "nfe_model/date_texts.h"
#include "nfe_model/enums.h"
#include "nfe_model/event_texts.h"
#include "nfe_model/exceptions.h"
#include "nfe_model/folders.h"
#include "nfe_model/message_templates.h"
#include "nfe_model/nfe_settings.h"
#include "nfe_model/recipient_xml.h"
#include "nfe_model/xml_logs.h"
#include "nfe_model/xml_readers.h"
#include "nfe_model/xml_utils.h"

// A fresh RSA key and a self-signed certificate, written as PEM files, for the TLS tests.
#pragma once

#include <openssl/evp.h>
#include <openssl/pem.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <cstdio>
#include <filesystem>
#include <string>

namespace kvtest {

// Common name `cn`; with `altNames` (as "IP:127.0.0.1,DNS:localhost") also a subject alternative name.
// A self-signed certificate is its own CA: a client that trusts the file trusts the server.
inline bool MakeSelfSigned(const std::filesystem::path& certFile, const std::filesystem::path& keyFile,
                           const std::string& cn = "127.0.0.1", const std::string& altNames = "") {
  EVP_PKEY* key = EVP_RSA_gen(2048);
  if (!key) return false;
  X509* cert = X509_new();
  X509_set_version(cert, 2);
  ASN1_INTEGER_set(X509_get_serialNumber(cert), 1);
  X509_gmtime_adj(X509_getm_notBefore(cert), -60);
  X509_gmtime_adj(X509_getm_notAfter(cert), 3600);
  X509_set_pubkey(cert, key);
  X509_NAME* name = X509_get_subject_name(cert);
  X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_ASC, reinterpret_cast<const unsigned char*>(cn.c_str()), -1,
                             -1, 0);
  X509_set_issuer_name(cert, name);
  auto extend = [&](int nid, const std::string& value) {
    X509V3_CTX ctx;
    X509V3_set_ctx_nodb(&ctx);
    X509V3_set_ctx(&ctx, cert, cert, nullptr, nullptr, 0);
    X509_EXTENSION* ext = X509V3_EXT_conf_nid(nullptr, &ctx, nid, value.c_str());
    if (!ext) return;
    X509_add_ext(cert, ext, -1);
    X509_EXTENSION_free(ext);
  };
  extend(NID_basic_constraints, "critical,CA:TRUE");
  if (!altNames.empty()) extend(NID_subject_alt_name, altNames);
  X509_sign(cert, key, EVP_sha256());
  bool ok = false;
  if (std::FILE* c = std::fopen(certFile.c_str(), "wb")) {
    ok = PEM_write_X509(c, cert) == 1;
    std::fclose(c);
  }
  if (std::FILE* k = std::fopen(keyFile.c_str(), "wb")) {
    ok = ok && PEM_write_PrivateKey(k, key, nullptr, nullptr, 0, nullptr, nullptr) == 1;
    std::fclose(k);
  }
  X509_free(cert);
  EVP_PKEY_free(key);
  return ok;
}

}  // namespace kvtest

// SPDX-License-Identifier: MIT
// The libcurl functions the transfers use, one line each: VQ_CURL_FUNCTION(name) stands for
// curl_##name. Included where the list is expanded; no include guard on purpose.
VQ_CURL_FUNCTION(version_info)
VQ_CURL_FUNCTION(global_init)
VQ_CURL_FUNCTION(easy_init)
VQ_CURL_FUNCTION(easy_setopt)
VQ_CURL_FUNCTION(easy_getinfo)
VQ_CURL_FUNCTION(easy_strerror)
VQ_CURL_FUNCTION(easy_cleanup)
VQ_CURL_FUNCTION(multi_init)
VQ_CURL_FUNCTION(multi_setopt)
VQ_CURL_FUNCTION(multi_add_handle)
VQ_CURL_FUNCTION(multi_remove_handle)
VQ_CURL_FUNCTION(multi_assign)
VQ_CURL_FUNCTION(multi_socket_action)
VQ_CURL_FUNCTION(multi_info_read)
VQ_CURL_FUNCTION(multi_cleanup)

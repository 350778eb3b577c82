// The browser half of the web build's HTTP backend (FetchTransport.cpp): one fetch per ticket,
// with the backend's rules kept here where only the browser can keep them (the time-outs, the
// size counted as the body streams in, where a redirect ended). Each transfer ends with exactly
// one call of brisel_fetch_finished, unless the backend aborted it first.
mergeInto(LibraryManager.library, {
    $briselFetches: {},

    brisel_fetch_start__deps: ['$briselFetches', 'brisel_fetch_finished', 'malloc', 'free'],
    brisel_fetch_start: function(ticket, urlText, connectMs, totalMs, maxBytes) {
        var url = UTF8ToString(urlText);
        var controller = new AbortController();
        var entry = {controller: controller, ended: false, why: ''};
        briselFetches[ticket] = entry;
        var OK = 0, FAILED = 1, TOO_LARGE = 2;
        function end(status, kind, bytes, error) {
            if (entry.ended) return;
            entry.ended = true;
            clearTimeout(entry.connectTimer);
            clearTimeout(entry.totalTimer);
            delete briselFetches[ticket];
            var length = bytes ? bytes.length : 0;
            var body = length ? _malloc(length) : 0;
            if (length) HEAPU8.set(bytes, body);
            var errorText = 0;
            if (error) {
                var errorBytes = lengthBytesUTF8(error) + 1;
                errorText = _malloc(errorBytes);
                stringToUTF8(error, errorText, errorBytes);
            }
            _brisel_fetch_finished(ticket, status, kind, body, length, errorText);
            if (body) _free(body);
            if (errorText) _free(errorText);
        }
        function stop(why) {
            if (!entry.why) entry.why = why;
            controller.abort();
        }
        entry.connectTimer =
            setTimeout(function() { stop('no answer within ' + connectMs + ' ms'); }, connectMs);
        entry.totalTimer = setTimeout(
            function() { stop('the transfer took longer than ' + totalMs + ' ms'); }, totalMs);
        var secure = /^https:/i.test(url);
        fetch(url, {signal: controller.signal, redirect: 'follow', credentials: 'omit'})
            .then(function(response) {
                clearTimeout(entry.connectTimer);
                if (secure && !/^https:/i.test(response.url || url)) {
                    stop('a secure address was redirected to a plain one');
                    throw new Error(entry.why);
                }
                var status = response.status;
                var announced = Number(response.headers.get('content-length'));
                if (maxBytes > 0 && announced > maxBytes) {
                    end(status, TOO_LARGE, null, '');
                    controller.abort();
                    return;
                }
                var reader =
                    response.body && response.body.getReader ? response.body.getReader() : null;
                if (!reader) {
                    return response.arrayBuffer().then(function(buffer) {
                        var bytes = new Uint8Array(buffer);
                        if (maxBytes > 0 && bytes.length > maxBytes)
                            end(status, TOO_LARGE, null, '');
                        else
                            end(status, OK, bytes, '');
                    });
                }
                var parts = [], total = 0;
                function pump() {
                    return reader.read().then(function(piece) {
                        if (entry.ended) return;
                        if (piece.done) {
                            var bytes = new Uint8Array(total), at = 0;
                            parts.forEach(function(part) {
                                bytes.set(part, at);
                                at += part.length;
                            });
                            end(status, OK, bytes, '');
                            return;
                        }
                        total += piece.value.length;
                        if (maxBytes > 0 && total > maxBytes) {
                            end(status, TOO_LARGE, null, '');
                            controller.abort();
                            return;
                        }
                        parts.push(piece.value);
                        return pump();
                    });
                }
                return pump();
            })
            .catch(function(error) {
                end(0, FAILED, null, entry.why || (error && error.message) || String(error));
            });
    },

    brisel_fetch_abort__deps: ['$briselFetches'],
    brisel_fetch_abort: function(ticket) {
        var entry = briselFetches[ticket];
        if (!entry) return;
        entry.ended = true;
        clearTimeout(entry.connectTimer);
        clearTimeout(entry.totalTimer);
        delete briselFetches[ticket];
        entry.controller.abort();
    },
});

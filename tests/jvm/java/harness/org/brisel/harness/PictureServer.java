package org.brisel.harness;

import com.sun.net.httpserver.HttpExchange;
import com.sun.net.httpserver.HttpServer;
import java.io.IOException;
import java.io.OutputStream;
import java.io.UncheckedIOException;
import java.net.InetAddress;
import java.net.InetSocketAddress;
import java.nio.charset.StandardCharsets;
import java.util.ArrayList;
import java.util.List;
import java.util.regex.Matcher;
import java.util.regex.Pattern;

/**
 * The social network's picture address on 127.0.0.1, for the game's picture downloads: GET
 * /ID/picture?type=square answers the bytes of {@link #picture}, anything else 404. It keeps
 * every address asked for. One for the whole run, on threads of its own.
 */
final class PictureServer {
    private static final Pattern PICTURE = Pattern.compile("/(\\d+)/picture\\?type=square");
    private static PictureServer running = null;

    private final HttpServer server;
    private final List<String> asked = new ArrayList<>();

    private PictureServer() {
        try {
            server = HttpServer.create(new InetSocketAddress(InetAddress.getLoopbackAddress(), 0), 0);
        } catch (IOException e) {
            throw new UncheckedIOException(e);
        }
        server.createContext("/", this::answer);
        server.start();
    }

    static synchronized PictureServer get() {
        if (running == null) running = new PictureServer();
        return running;
    }

    /** The graph endpoint the game is pointed at. */
    String endpoint() {
        return "http://127.0.0.1:" + server.getAddress().getPort();
    }

    /** The picture served for that id: a JPEG's start (SOI, APP0) and end around the id. */
    static byte[] picture(long id) {
        byte[] digits = Long.toString(id).getBytes(StandardCharsets.US_ASCII);
        byte[] bytes = new byte[digits.length + 6];
        bytes[0] = (byte) 0xff;
        bytes[1] = (byte) 0xd8;
        bytes[2] = (byte) 0xff;
        bytes[3] = (byte) 0xe0;
        System.arraycopy(digits, 0, bytes, 4, digits.length);
        bytes[bytes.length - 2] = (byte) 0xff;
        bytes[bytes.length - 1] = (byte) 0xd9;
        return bytes;
    }

    /** The addresses asked for since the last take (path and query), in the order they came. */
    synchronized List<String> take() {
        List<String> taken = new ArrayList<>(asked);
        asked.clear();
        return taken;
    }

    private void answer(HttpExchange exchange) throws IOException {
        String address = exchange.getRequestURI().getRawPath()
                + (exchange.getRequestURI().getRawQuery() != null ? "?" + exchange.getRequestURI().getRawQuery() : "");
        synchronized (this) {
            asked.add(address);
        }
        Matcher m = PICTURE.matcher(address);
        byte[] body = m.matches() && exchange.getRequestMethod().equals("GET")
                ? picture(Long.parseLong(m.group(1))) : null;
        exchange.sendResponseHeaders(body != null ? 200 : 404, body != null ? body.length : -1);
        try (OutputStream out = exchange.getResponseBody()) {
            if (body != null) out.write(body);
        }
    }
}

-- The demo database shop: tables with keys and defaults and a few thousand
-- rows, views (one WITH CHECK OPTION), a procedure and a function.
-- Safe to run again: it creates what is missing and leaves existing rows.

CREATE DATABASE IF NOT EXISTS shop CHARACTER SET utf8mb4;
USE shop;

CREATE TABLE IF NOT EXISTS customers (
  id INT NOT NULL AUTO_INCREMENT,
  name VARCHAR(80) NOT NULL,
  email VARCHAR(120) NOT NULL,
  city VARCHAR(60) NOT NULL DEFAULT 'Berlin',
  vip TINYINT(1) NOT NULL DEFAULT 0,
  created DATETIME NOT NULL DEFAULT CURRENT_TIMESTAMP,
  PRIMARY KEY (id),
  UNIQUE KEY uq_customers_email (email),
  KEY ix_customers_city (city)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS products (
  id INT NOT NULL AUTO_INCREMENT,
  sku CHAR(8) NOT NULL,
  name VARCHAR(80) NOT NULL,
  category VARCHAR(40) NOT NULL DEFAULT 'misc',
  price DECIMAL(10,2) NOT NULL DEFAULT 0.00,
  stock INT NOT NULL DEFAULT 0,
  PRIMARY KEY (id),
  UNIQUE KEY uq_products_sku (sku)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS orders (
  id INT NOT NULL AUTO_INCREMENT,
  customer_id INT NOT NULL,
  ordered DATE NOT NULL,
  status ENUM('new','paid','shipped','cancelled') NOT NULL DEFAULT 'new',
  note VARCHAR(200) NULL DEFAULT NULL,
  PRIMARY KEY (id),
  KEY ix_orders_customer (customer_id),
  CONSTRAINT fk_orders_customer FOREIGN KEY (customer_id) REFERENCES customers (id)
) ENGINE=InnoDB;

CREATE TABLE IF NOT EXISTS order_items (
  order_id INT NOT NULL,
  line SMALLINT NOT NULL,
  product_id INT NOT NULL,
  quantity INT NOT NULL DEFAULT 1,
  unit_price DECIMAL(10,2) NOT NULL,
  PRIMARY KEY (order_id, line),
  KEY ix_items_product (product_id),
  CONSTRAINT fk_items_order FOREIGN KEY (order_id) REFERENCES orders (id) ON DELETE CASCADE,
  CONSTRAINT fk_items_product FOREIGN KEY (product_id) REFERENCES products (id)
) ENGINE=InnoDB;

-- Rows only into empty tables, from the sequence engine.
INSERT INTO customers (name, email, city, vip, created)
SELECT CONCAT(ELT(1 + seq % 8, 'Anna', 'Boris', 'Chen', 'Dana', 'Emil', 'Fatima', 'Goran', 'Hana'),
              ' ', ELT(1 + (seq DIV 8) % 6, 'Keller', 'Novak', 'Ortiz', 'Petrov', 'Smith', 'Weber')),
       CONCAT('customer', seq, '@example.com'),
       ELT(1 + seq % 5, 'Berlin', 'Lyon', 'Porto', 'Riga', 'Turin'),
       seq % 7 = 0,
       '2024-01-01' + INTERVAL seq HOUR
FROM seq_1_to_500
WHERE NOT EXISTS (SELECT 1 FROM customers);

INSERT INTO products (sku, name, category, price, stock)
SELECT CONCAT('SKU', LPAD(seq, 5, '0')),
       CONCAT(ELT(1 + seq % 6, 'Desk lamp', 'Notebook', 'Kettle', 'Backpack', 'Headphones', 'Mug'),
              ' model ', seq),
       ELT(1 + seq % 6, 'home', 'office', 'kitchen', 'travel', 'audio', 'kitchen'),
       ROUND(4.99 + (seq * 37 % 200), 2),
       seq * 13 % 150
FROM seq_1_to_200
WHERE NOT EXISTS (SELECT 1 FROM products);

INSERT INTO orders (customer_id, ordered, status, note)
SELECT 1 + seq * 7 % 500,
       '2025-01-01' + INTERVAL (seq % 365) DAY,
       ELT(1 + seq % 4, 'new', 'paid', 'shipped', 'cancelled'),
       IF(seq % 10 = 0, 'Leave at the door', NULL)
FROM seq_1_to_3000
WHERE NOT EXISTS (SELECT 1 FROM orders);

INSERT INTO order_items (order_id, line, product_id, quantity, unit_price)
SELECT o.id, l.seq, p.id, 1 + (o.id + l.seq) % 4, p.price
FROM orders o
JOIN seq_1_to_2 l
JOIN products p ON p.id = 1 + (o.id * 11 + l.seq * 5) % 200
WHERE NOT EXISTS (SELECT 1 FROM order_items);

CREATE OR REPLACE VIEW vip_customers AS
  SELECT id, name, email, city, vip FROM customers WHERE vip = 1
  WITH CHECK OPTION;

CREATE OR REPLACE VIEW order_totals AS
  SELECT o.id AS order_id, c.name AS customer, o.ordered, o.status,
         SUM(i.quantity * i.unit_price) AS total
  FROM orders o
  JOIN customers c ON c.id = o.customer_id
  JOIN order_items i ON i.order_id = o.id
  GROUP BY o.id, c.name, o.ordered, o.status;

DELIMITER //

CREATE OR REPLACE PROCEDURE place_order(IN p_customer INT, IN p_product INT,
                                        IN p_quantity INT, OUT p_order INT)
  MODIFIES SQL DATA
  COMMENT 'Orders one product for a customer and takes it from stock'
BEGIN
  DECLARE v_price DECIMAL(10,2);
  DECLARE v_stock INT;
  SELECT price, stock INTO v_price, v_stock FROM products WHERE id = p_product FOR UPDATE;
  IF v_stock IS NULL THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'No such product';
  ELSEIF v_stock < p_quantity THEN
    SIGNAL SQLSTATE '45000' SET MESSAGE_TEXT = 'Not enough stock';
  END IF;
  INSERT INTO orders (customer_id, ordered, status) VALUES (p_customer, CURDATE(), 'new');
  SET p_order = LAST_INSERT_ID();
  INSERT INTO order_items (order_id, line, product_id, quantity, unit_price)
    VALUES (p_order, 1, p_product, p_quantity, v_price);
  UPDATE products SET stock = stock - p_quantity WHERE id = p_product;
END //

CREATE OR REPLACE FUNCTION order_total(p_order INT) RETURNS DECIMAL(12,2)
  READS SQL DATA
  COMMENT 'The sum of an order''s lines'
BEGIN
  DECLARE v_total DECIMAL(12,2);
  SELECT SUM(quantity * unit_price) INTO v_total FROM order_items WHERE order_id = p_order;
  RETURN COALESCE(v_total, 0);
END //

DELIMITER ;
